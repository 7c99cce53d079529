#pragma once
// Whether an answer shows whole on its button, and a question in the question box: the text wraps
// at the places Qt's line breaking allows, within the control's width, and only the lines that
// fit its height are seen whole.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/TextRules.h"  // ShownCaption: an answer caption as its button shows it
#include "tool/ButtonFont.h"

struct CaptionLayout {
    int lines = 1;
    // Where each line after the first begins, as offsets into the shown caption.
    std::vector<std::size_t> breaks;
    // The first word (its shown text) that its line cannot hold. Empty when every word fits.
    std::string wideWord;
    // In 1/64 pixel: the width of its line up to its end, and of the blanks before it there (only
    // at the start of the text can blanks stand before a word on its line).
    std::int32_t wideWordLineWidth = 0, wideWordLead = 0;
    // Whether the word would fit a line without those blanks.
    bool wideWordFitsAlone = false;
};

// Lays out a shown caption as the button's wrapping does. The button draws a TAB as a blank.
CaptionLayout LayOutCaption(std::string_view shown, const ButtonFont& font = kAnswerButtonFont);

// The question box's tab stops, in 1/64 pixel: a TAB reaches the next multiple of 80 pixels from
// the start of its line.
constexpr std::int32_t kQuestionTabStop = 80 * 64;

// Lays out a question as the question box wraps it (Windows-1251, shown as stored).
CaptionLayout LayOutQuestion(std::string_view question, const ButtonFont& font = kQuestionBoxFont);

// The warnings for an answer that does not show whole on its button, or holds a character whose
// width no table can promise; none for one that shows as written. `answer` is its number, 1 to 4;
// `caption` the answer as stored.
std::vector<std::string> CaptionFitProblems(int answer, std::string_view caption);

// The same for a question in the question box.
std::vector<std::string> QuestionFitProblems(std::string_view question);
