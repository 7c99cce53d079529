#pragma once
// How the program's answer buttons lay out a caption, and its question box a question, as data:
// advance widths and line-break rules of their fonts over the Windows-1251 repertoire. The tables,
// generated/ButtonFont.cpp, are made by tools/buttonfont/MeasureButtonFont.cpp from a real answer
// button and the real question box; the tool has no Qt.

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
    int buttonWidth, buttonHeight;  // of the control, pixels
    // Room for one line of text inside the control's bevel or frame and margins, in 1/64 pixel.
    std::int32_t lineWidth;
    // Lines of text that the control shows whole.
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
// The question box (bold 13 pixels where the buttons have 11). Its lines stand from its top down;
// more than it shows whole are cut at its bottom, and it has no scroll bar.
extern const ButtonFont kQuestionBoxFont;
