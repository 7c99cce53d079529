#pragma once
// The limits at which check begins to warn, in one table. The checks take their limits from
// here; the help of check names them as {name} and is filled in from the table; a test holds
// the manual page to the help. A new limit is one more constant and one more row of kThresholds.

#include <string>
#include <string_view>

#include "quiz/RecordShape.h"

struct Threshold {
    const char* name;  // as the help writes it, between braces
    int value;
};

// Below this many records a lopsided count is chance, not a habit.
inline constexpr Threshold kCueMinRecords{"cue-records", 20};
// A cue warns when it points at the right answer in more than this share of the records, in %:
// an answer position, a length place among the four answers, the one answer with a comma,
// brackets or Latin letters.
inline constexpr Threshold kPositionCuePercent{"position-cue-percent", 40};
inline constexpr Threshold kLengthCuePercent{"length-cue-percent", 35};
inline constexpr Threshold kLoneCuePercent{"lone-cue-percent", 15};
// From this many records up, a cue that holds in every record is no chance even in a short quiz.
inline constexpr Threshold kBlatantCueMinRecords{"blatant-cue-records", 5};
// Word tells, from kCueMinRecords up. A word in at least this many right answers and in no wrong
// one: by chance, with one right answer in four, a word met 4 times is on the right side every
// time once in 256 words.
inline constexpr Threshold kWordTellRightAnswers{"word-tell-right", 4};
// A word in at least this many wrong answers and in no right one. The bank's habits sat at 7
// and 8 (форум, заставка, пароль, модератор...), each learnt by a repeat player.
inline constexpr Threshold kWordTellWrongAnswers{"word-tell-wrong", 7};
// More records than the program is made for.
inline constexpr Threshold kRecordsLimit{"designed-records", kDesignedRecords};

inline constexpr const Threshold* kThresholds[] = {
    &kCueMinRecords,        &kPositionCuePercent,   &kLengthCuePercent,     &kLoneCuePercent,
    &kBlatantCueMinRecords, &kWordTellRightAnswers, &kWordTellWrongAnswers, &kRecordsLimit,
};

// `text` with every {name} of kThresholds replaced by its value, and {answer-lines} by the lines
// of caption an answer button shows whole (measured from the real button, see ButtonFont.h).
std::string FillThresholds(std::string_view text);
