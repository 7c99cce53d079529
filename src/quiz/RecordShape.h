#pragma once
// The shape of a question record, for the engine and for every tool that reads or writes one.
//
// Six consecutive lines: the question text, the texts of answers 1 to 4, and the number of the
// right answer (1 to kAnswers). Records follow one another with no separator; record r is lines
// kLinesPerRecord * r to kLinesPerRecord * r + 5.

#include <cstdint>

inline constexpr std::int32_t kLinesPerRecord = 6;
inline constexpr int kAnswers = 4;
// Line of a record (counted from 0) that holds its question text, answer k (1 to kAnswers), and
// the right answer's number.
inline constexpr int kQuestionLine = 0;
constexpr int AnswerLine(int k) noexcept {
    return k;
}
inline constexpr int kAnswerNumberLine = kAnswers + 1;
static_assert(kAnswerNumberLine + 1 == kLinesPerRecord);

// The number of records the quiz is designed for: the table of asked questions has this many
// slots at least, and the quiz's windows and checks are sized for a file of this many.
inline constexpr std::int32_t kDesignedRecords = 1000;

// Records in a set of lines: (lineCount + 1) div 6, so a last record missing only its answer
// number still counts.
constexpr std::int32_t RecordCount(std::int32_t lineCount) noexcept {
    return (lineCount + 1) / kLinesPerRecord;
}
