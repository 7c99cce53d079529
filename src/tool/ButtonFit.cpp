#include "tool/ButtonFit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/Cp1251.h"

namespace {

unsigned Byte(char c) {
    return static_cast<unsigned char>(c);
}

std::int32_t Kerning(const ButtonFont& font, char first, char second) {
    const KerningPair* end = font.kerning + font.kerningCount;
    const KerningPair key{static_cast<unsigned char>(first), static_cast<unsigned char>(second), 0};
    const KerningPair* it =
        std::lower_bound(font.kerning, end, key, [](const KerningPair& a, const KerningPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    return it != end && it->first == key.first && it->second == key.second ? it->adjust : 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A line may end before shown[i] (0 < i < size): after any run of blanks (Qt's layout tries
// there whatever follows, even a closing bracket), or between two characters whose classes
// allow it.
bool BreakBefore(const ButtonFont& font, std::string_view shown, std::size_t i) {
    if (IsBlank(shown[i])) return false;
    if (IsBlank(shown[i - 1])) return true;
    const auto cls = [&](char c) { return std::size_t{font.breakClass[Byte(c)]}; };
    const auto n = static_cast<std::size_t>(font.classCount);
    return font.breakDirect[cls(shown[i - 1]) * n + cls(shown[i])] != 0;
}

std::int32_t CeilPixels(std::int32_t width64) {
    return (width64 + 63) / 64;
}

// Lays out `shown` as Qt's word wrap does in `font`. A TAB is a blank that reaches the next
// multiple of `tabStop` (1/64 pixel) from the start of its line; with `tabStop` 0 there is none.
CaptionLayout LayOut(std::string_view shown, const ButtonFont& font, std::int32_t tabStop) {
    CaptionLayout layout;
    // Each character's advance with the kerning towards the next one: the text is shaped as a
    // whole and not again where a line ends.
    std::vector<std::int32_t> width(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        width[i] = font.advance[Byte(shown[i])];
        if (i + 1 < shown.size()) width[i] += Kerning(font, shown[i], shown[i + 1]);
    }
    std::int32_t line = 0;  // width of the current line, blanks at its end included
    bool lineEmpty = true;
    for (std::size_t start = 0; start < shown.size();) {
        std::size_t end = start + 1;
        while (end < shown.size() && !BreakBefore(font, shown, end)) ++end;
        std::size_t contentEnd = end;
        while (contentEnd > start && IsBlank(shown[contentEnd - 1])) --contentEnd;
        // Blanks stand only at the end of a run, or alone at the start of the text.
        std::int32_t content = 0;
        for (std::size_t i = start; i < contentEnd; ++i) content += width[i];
        // A glyph that reaches past its advance must fit as well.
        const std::int32_t overhang =
            contentEnd > start ? std::max(0, -font.rightBearing[Byte(shown[contentEnd - 1])]) : 0;
        // Blanks alone do not fill a line: the first word after them goes on it whatever
        // its width.
        if (!lineEmpty && line + content + overhang > font.lineWidth) {
            ++layout.lines;
            layout.breaks.push_back(start);
            line = 0;
        }
        if (line + content + overhang > font.lineWidth && layout.wideWord.empty()) {
            layout.wideWord = std::string(shown.substr(start, contentEnd - start));
            layout.wideWordPixels = CeilPixels(line + content + overhang);
        }
        line += content;
        for (std::size_t i = contentEnd; i < end; ++i) {
            if (shown[i] == '\t' && tabStop > 0)
                line = (line / tabStop + 1) * tabStop;
            else
                line += width[i];
        }
        if (contentEnd > start) lineEmpty = false;
        start = end;
    }
    return layout;
}

// "'WORD'", a word of up to 4096 bytes quoted by its start.
std::string QuotedWord(const std::string& word) {
    return "'" + Cp1251ToUtf8(word.size() > 40 ? word.substr(0, 37) + "..." : word) + "'";
}

}  // namespace

CaptionLayout LayOutCaption(std::string_view caption, const ButtonFont& font) {
    // The button draws a TAB as a blank, and breaks lines there as at a blank.
    std::string blanked(caption);
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    return LayOut(blanked, font, 0);
}

CaptionLayout LayOutQuestion(std::string_view question, const ButtonFont& font) {
    return LayOut(question, font, kQuestionTabStop);
}

std::string CaptionFitProblem(int answer, std::string_view caption) {
    const ButtonFont& font = kAnswerButtonFont;
    const CaptionLayout layout = LayOutCaption(ShownCaption(caption), font);
    std::string problems;
    if (layout.lines > font.linesShown) {
        problems = "takes " + std::to_string(layout.lines) + " lines on its button, where " +
                   std::to_string(font.linesShown) + " fit: the top and bottom lines are cut";
    }
    if (!layout.wideWord.empty()) {
        if (!problems.empty()) problems += ", and ";
        problems += QuotedWord(layout.wideWord) + " is wider than the button (" +
                    std::to_string(layout.wideWordPixels) + " of " +
                    std::to_string(font.lineWidth / 64) + " pixels) and is cut on both sides";
    }
    if (problems.empty()) return {};
    return "answer " + std::to_string(answer) + " " + problems + " (widths of " + font.fontName +
           ")";
}

std::string QuestionFitProblem(std::string_view question) {
    const ButtonFont& font = kQuestionBoxFont;
    const CaptionLayout layout = LayOutQuestion(question, font);
    std::string problems;
    if (layout.lines > font.linesShown) {
        problems = "question takes " + std::to_string(layout.lines) +
                   " lines in the question box, where " + std::to_string(font.linesShown) +
                   " fit: the lines after the " + std::to_string(font.linesShown) + "th are cut";
    }
    if (!layout.wideWord.empty()) {
        problems += problems.empty() ? "question word " : ", and its word ";
        problems += QuotedWord(layout.wideWord) + " is wider than the question box (" +
                    std::to_string(layout.wideWordPixels) + " of " +
                    std::to_string(font.lineWidth / 64) + " pixels) and is cut at the right";
    }
    if (problems.empty()) return {};
    return problems + " (widths of " + font.fontName + ")";
}
