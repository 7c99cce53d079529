#pragma once
// Whether an answer shows whole on its button: the caption wraps at the places Qt's line breaking
// allows, within the button's width, and only the lines that fit its height are seen whole.

#include <string>
#include <string_view>
#include <vector>

#include "tool/ButtonFont.h"

// An answer caption as the button shows it (Windows-1251): "&&" is one '&', a single '&' is
// hidden (it underlines the next character).
std::string ShownCaption(std::string_view caption);

struct CaptionLayout {
    int lines = 1;
    // Where each line after the first begins, as offsets into the shown caption.
    std::vector<std::size_t> breaks;
    // The first word (its shown text) wider than a whole line: the centred line is cut on both
    // sides. Empty when every word fits.
    std::string wideWord;
    int wideWordPixels = 0;  // its width, rounded up
};

// Lays out a shown caption as the button's wrapping does.
CaptionLayout LayOutCaption(std::string_view shown, const ButtonFont& font = kAnswerButtonFont);

// The warning for an answer that does not show whole on its button, "" for one that does.
// `answer` is its number, 1 to 4; `caption` the answer as stored.
std::string CaptionFitProblem(int answer, std::string_view caption);
