#pragma once
// Habits of a question file that let a player find the right answer without knowing the word:
// where it stands, how long it is, what only it has, which words only right (or only wrong)
// answers use. Each cue is one row of a table in Cues.cpp; the words are a tally of their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quiz/RecordShape.h"

struct CueRecord {
    // The four answers as their buttons show them, Windows-1251.
    std::array<std::string, kAnswers> shown;
    int right = 1;  // 1 to kAnswers
    // Plain lines (from 0) of the right answer and of the answer number.
    std::size_t rightLine = 0, numberLine = 0;
};

struct CueFinding {
    std::size_t plainLine;
    std::string message;
};

// Counts every cue over the records with a valid answer number, one record at a time.
class CueTally {
public:
    CueTally();
    void Add(const CueRecord& record);
    // A warning for each cue that holds in too many records, from 20 records up; from 5 records
    // up, one for each cue that holds in every record.
    std::vector<CueFinding> Findings() const;

private:
    struct Place {
        // Records in which the cue points at the right answer, and the records a player who
        // follows it wins; both in twelfths of a record, since ties share a record out.
        std::int64_t held = 0, won = 0;
        std::size_t firstLine = 0;
    };
    // One word of the answers, by its stem.
    struct Word {
        std::int32_t right = 0, wrong = 0;  // answers that have it
        // Records that have it, and what a player who never picks an answer with it wins there,
        // in twelfths of a record (counted as if it stood in no right answer).
        std::int32_t records = 0;
        std::int64_t wonWithout = 0;
        std::size_t firstRight = 0, firstWrong = 0;  // plain lines, valid once counted
        std::string shortest;                        // the shortest form met, lower case
        bool otherForms = false;
    };
    void AddWords(const CueRecord& record);
    void WordFindings(std::vector<CueFinding>& findings) const;

    std::int32_t records_ = 0;
    std::vector<std::array<Place, kAnswers>> cues_;
    std::unordered_map<std::string, Word> words_;
};
