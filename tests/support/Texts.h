#pragma once
// Whole-text forms of the engine's streaming steps, for comparing with what the engine gives.

#include <string>
#include <string_view>
#include <vector>

#include "quiz/QuestionFile.h"
#include "runtime/MemoLines.h"

// The lines of `text` by the text box's rules, uncut. The views point into `text`.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

// The plain text of stored bytes: up to the first byte 26, each byte plus kScrambleOffset.
inline std::string DecodeBytes(std::string_view stored) {
    return DecodeInPlace(std::string(stored));
}
