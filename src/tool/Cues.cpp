#include "tool/Cues.h"

#include <algorithm>
#include <string_view>

#include "tool/Thresholds.h"

namespace {

constexpr std::int32_t kAnswers = 4;
constexpr std::int32_t kMinRecords = kCueMinRecords.value;
// A record, in the units the tally counts: 12 splits evenly among 1 to 4 tied answers.
constexpr std::int64_t kWhole = 12;

struct Score {
    std::int64_t held = 0, won = 0;
};
using Scores = std::array<Score, kAnswers>;

struct Cue {
    int places;
    int maxPercent;
    // Fills in, for each place the cue names, the part of `record` it holds and wins.
    void (*score)(const CueRecord& record, Scores& scores);
    // "answer 2 is the right one"
    std::string (*subject)(int place);
    // What a player who follows the cue gets, given the share of questions they win.
    std::string (*player)(int place, const std::string& wonPercent);
    // The warning stands on the first such record's answer number, else on its right answer.
    bool onNumberLine;
};

const char* const kLengthPlaces[] = {"longest", "second-longest", "third-longest", "shortest"};

// Place 0: the right answer is the only one of the four with a character of `chars`; a player
// who takes that answer whenever it stands alone, and guesses otherwise, wins the rest at chance.
template <bool (*Has)(std::string_view)>
void ScoreLone(const CueRecord& record, Scores& scores) {
    int with = 0, which = 0;
    for (int k = 0; k < kAnswers; ++k) {
        if (Has(record.shown[static_cast<std::size_t>(k)])) {
            ++with;
            which = k + 1;
        }
    }
    if (with != 1) {
        scores[0].won = kWhole / kAnswers;
    } else if (which == record.right) {
        scores[0] = {kWhole, kWhole};
    }
}

bool HasComma(std::string_view s) {
    return s.find(',') != std::string_view::npos;
}
bool HasBracket(std::string_view s) {
    return s.find_first_of("()[]{}") != std::string_view::npos;
}
bool HasLatin(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string LoneSubject(const char* what) {
    return std::string("the right answer is the only one with ") + what;
}
std::string LonePlayer(const char* what, const std::string& won) {
    return std::string("a player who picks the only answer with ") + what +
           " whenever there is one is right in " + won + " % of questions instead of 25 %";
}

// One row per cue; a new cue is one more row.
const Cue kCues[] = {
    // Button position: the right answer's number.
    {kAnswers, kPositionCuePercent.value,
     [](const CueRecord& r, Scores& s) {
         s[static_cast<std::size_t>(r.right - 1)] = {kWhole, kWhole};
     },
     [](int place) { return "answer " + std::to_string(place + 1) + " is the right one"; },
     [](int, const std::string&) { return std::string("a player who always picks it goes far"); },
     true},
    // Length place among the four shown answers, in characters; tied answers share their places.
    {kAnswers, kLengthCuePercent.value,
     [](const CueRecord& r, Scores& s) {
         const std::size_t right = r.shown[static_cast<std::size_t>(r.right - 1)].size();
         int longer = 0, tied = 0;
         for (const std::string& a : r.shown) {
             if (a.size() > right) ++longer;
             if (a.size() == right) ++tied;
         }
         for (int p = longer; p < longer + tied; ++p) {
             s[static_cast<std::size_t>(p)] = {kWhole / tied, kWhole / tied};
         }
     },
     [](int place) {
         return std::string("the right answer is the ") + kLengthPlaces[place] + " of the four";
     },
     [](int place, const std::string& won) {
         return std::string("a player who always picks the ") + kLengthPlaces[place] +
                " answer is right in " + won + " % of questions instead of 25 %";
     },
     false},
    {1, kLoneCuePercent.value, ScoreLone<HasComma>, [](int) { return LoneSubject("a comma"); },
     [](int, const std::string& won) { return LonePlayer("a comma", won); }, false},
    {1, kLoneCuePercent.value, ScoreLone<HasBracket>, [](int) { return LoneSubject("brackets"); },
     [](int, const std::string& won) { return LonePlayer("brackets", won); }, false},
    {1, kLoneCuePercent.value, ScoreLone<HasLatin>,
     [](int) { return LoneSubject("Latin letters"); },
     [](int, const std::string& won) { return LonePlayer("Latin letters", won); }, false},
};

// num / den rounded to one decimal, without a trailing ".0": "9", "91.5".
std::string OneDecimal(std::int64_t num, std::int64_t den) {
    const std::int64_t tenths = (num * 20 + den) / (den * 2);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += '.' + std::to_string(tenths % 10);
    return text;
}

std::string Count(std::int64_t twelfths) {
    return OneDecimal(twelfths, kWhole);
}

std::string Percent(std::int64_t twelfths, std::int32_t records) {
    return OneDecimal(twelfths * 100, kWhole * records);
}

}  // namespace

CueTally::CueTally() : cues_(std::size(kCues)) {}

void CueTally::Add(const CueRecord& record) {
    for (std::size_t c = 0; c < std::size(kCues); ++c) {
        Scores scores{};
        kCues[c].score(record, scores);
        for (int p = 0; p < kCues[c].places; ++p) {
            Place& place = cues_[c][static_cast<std::size_t>(p)];
            const Score& score = scores[static_cast<std::size_t>(p)];
            if (score.held != 0 && place.held == 0)
                place.firstLine = kCues[c].onNumberLine ? record.numberLine : record.rightLine;
            place.held += score.held;
            place.won += score.won;
        }
    }
    ++records_;
}

std::vector<CueFinding> CueTally::Findings() const {
    std::vector<CueFinding> findings;
    if (records_ < kMinRecords) return findings;
    for (std::size_t c = 0; c < std::size(kCues); ++c) {
        const Cue& cue = kCues[c];
        for (int p = 0; p < cue.places; ++p) {
            const Place& place = cues_[c][static_cast<std::size_t>(p)];
            if (place.held * 100 <= std::int64_t{cue.maxPercent} * records_ * kWhole) continue;
            findings.push_back(
                {place.firstLine, cue.subject(p) + " in " + Count(place.held) + " of " +
                                      std::to_string(records_) + " records (" +
                                      Percent(place.held, records_) + " %), more than " +
                                      std::to_string(cue.maxPercent) +
                                      " %: " + cue.player(p, Percent(place.won, records_))});
        }
    }
    return findings;
}
