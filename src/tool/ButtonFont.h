#pragma once
// How the program's answer buttons lay out a caption, as data: advance widths and line-break
// rules of their font over the Windows-1251 repertoire. The table, generated/ButtonFont.cpp, is
// made by tools/buttonfont/MeasureButtonFont.cpp from a real answer button; the tool has no Qt.

#include <array>
#include <cstddef>
#include <cstdint>

struct KerningPair {
    unsigned char first, second;
    // Change of the first character's advance when the second follows it, in 1/64 pixel.
    std::int16_t adjust;
};

struct ButtonFont {
    // Family, style and pixel size the widths were measured in, as the font database named it.
    const char* fontName;
    int buttonWidth, buttonHeight;  // pixels
    // Room for one line of caption inside the button's bevel and margins, in 1/64 pixel.
    std::int32_t lineWidth;
    // Lines of caption that the button shows whole; more are cut at the top and bottom.
    int linesShown;
    // Per Windows-1251 byte, in 1/64 pixel.
    std::array<std::int16_t, 256> advance;
    // How far the glyph ends before its advance (negative: it reaches past it), in 1/64 pixel.
    std::array<std::int16_t, 256> rightBearing;
    // Characters that break lines alike share a class.
    std::array<std::uint8_t, 256> breakClass;
    int classCount;
    // breakDirect[a * classCount + b]: a line may end between a character of class a and one of
    // class b that follows it directly. After blanks a line may always end.
    const std::uint8_t* breakDirect;
    // Sorted by first, then second.
    const KerningPair* kerning;
    std::size_t kerningCount;
};

extern const ButtonFont kAnswerButtonFont;
