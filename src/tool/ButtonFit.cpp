#include "tool/ButtonFit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/Cp1251.h"
#include "runtime/TextRules.h"
#include "tool/Text.h"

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
            layout.wideWordLineWidth = line + content + overhang;
            layout.wideWordLead = line;
            layout.wideWordFitsAlone = content + overhang <= font.lineWidth;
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

// A word of up to 4096 bytes as a message quotes it: by its start.
std::string QuotedWord(const std::string& word) {
    return Cp1251ToUtf8(word.size() > 40 ? word.substr(0, 37) + "..." : word);
}

// The first character of `text` that the controls draw with whatever font of the system has a
// glyph for it (a box, mostly), as "\x01"; "" when there is none. A TAB is a blank, or a tab
// stop, to them; a line holds no LF or CR.
std::string FirstControl(std::string_view text) {
    for (const char c : text) {
        const unsigned b = Byte(c);
        if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            return hex;
        }
    }
    return {};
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

std::vector<std::string> CaptionFitProblems(int answer, std::string_view caption) {
    const ButtonFont& font = kAnswerButtonFont;
    std::vector<std::string> problems;
    if (const std::string control = FirstControl(caption); !control.empty()) {
        problems.push_back(
            Format("answer {1} holds the control character {2}: the button shows it "
                   "as a box whose width depends on the fonts installed; remove it",
                   answer, control));
    }
    const CaptionLayout layout = LayOutCaption(ShownCaption(caption), font);
    if (layout.lines > font.linesShown) {
        problems.push_back(Counted(static_cast<std::size_t>(layout.lines),
                                   "answer {2} takes {1} line on its button, where {3} fit: the "
                                   "top and bottom lines are cut (widths of {4})",
                                   "answer {2} takes {1} lines on its button, where {3} fit: the "
                                   "top and bottom lines are cut (widths of {4})",
                                   answer, font.linesShown, font.fontName));
    }
    if (!layout.wideWord.empty()) {
        // The button centres each line: a line too wide loses as much at its left as at its
        // right, and on the left that may be only the blanks before the word.
        const std::int32_t leftCut = (layout.wideWordLineWidth - font.lineWidth) / 2;
        const char* message =
            leftCut > layout.wideWordLead
                ? N_("answer {1} '{2}' is wider than the button ({3} of {4} pixels): the player "
                     "sees it cut at both ends; shorten it or split it with a blank (widths of "
                     "{5})")
            : layout.wideWordFitsAlone
                ? N_("answer {1} '{2}' is wider than the button after the blanks before it ({3} "
                     "of {4} pixels): the player sees its end cut off; remove those blanks "
                     "(widths of {5})")
                : N_("answer {1} '{2}' is wider than the button ({3} of {4} pixels): the player "
                     "sees its end cut off; shorten it or split it with a blank (widths of {5})");
        problems.push_back(Format(message, answer, QuotedWord(layout.wideWord),
                                  CeilPixels(layout.wideWordLineWidth), font.lineWidth / 64,
                                  font.fontName));
    }
    return problems;
}

std::vector<std::string> QuestionFitProblems(std::string_view question) {
    const ButtonFont& font = kQuestionBoxFont;
    std::vector<std::string> problems;
    if (const std::string control = FirstControl(question); !control.empty()) {
        problems.push_back(
            Format("question holds the control character {1}: the question box "
                   "shows it as a box whose width depends on the fonts installed; "
                   "remove it",
                   control));
    }
    const CaptionLayout layout = LayOutQuestion(question, font);
    if (layout.lines > font.linesShown) {
        problems.push_back(Counted(static_cast<std::size_t>(layout.lines),
                                   "question takes {1} line in the question box, where {2} fit: "
                                   "the lines after the {2}th are cut (widths of {3})",
                                   "question takes {1} lines in the question box, where {2} fit: "
                                   "the lines after the {2}th are cut (widths of {3})",
                                   font.linesShown, font.fontName));
    }
    if (!layout.wideWord.empty()) {
        problems.push_back(
            Format("question word '{1}' is wider than the question box ({2} of {3} "
                   "pixels) and is cut at the right (widths of {4})",
                   QuotedWord(layout.wideWord), CeilPixels(layout.wideWordLineWidth),
                   font.lineWidth / 64, font.fontName));
    }
    return problems;
}
