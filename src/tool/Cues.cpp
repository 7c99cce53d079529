#include "tool/Cues.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "runtime/Cp1251.h"
#include "tool/Thresholds.h"

namespace {

constexpr std::int32_t kMinRecords = kCueMinRecords.value;
constexpr std::int32_t kMinBlatantRecords = kBlatantCueMinRecords.value;
// Word tells. Words shorter than this many letters (в, на, по, из) are left out.
constexpr std::size_t kTellMinLetters = 3;
// An ending is cut off a word only when this many letters stay before it.
constexpr std::size_t kTellMinStem = 3;
constexpr std::int32_t kTellRightAnswers = kWordTellRightAnswers.value;
constexpr std::int32_t kTellWrongAnswers = kWordTellWrongAnswers.value;
// Longer runs of letters are cut to this many before the stem is taken: no real word is longer.
constexpr std::size_t kTellMaxLetters = 24;
// Distinct stems counted; a word first met after this many is not, which bounds the memory a
// file of random words can take.
constexpr std::size_t kTellMaxWords = 65536;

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

// A letter in lower case, or 0 for a byte that is no letter (Windows-1251). Digits are no
// letters: a number in an answer is a fact of the question, not a habit of the wording.
unsigned char WordByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
    if ((c >= 'a' && c <= 'z') || c >= 0xE0) return c;
    if (c >= 0xC0) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0xA8: return 0xB8;           // Ё
        case 0xAA: return 0xBA;           // Є
        case 0xAF: return 0xBF;           // Ї
        case 0xB2: return 0xB3;           // І
        case 0xA5: return 0xB4;           // Ґ
        case 0xA1: return 0xA2;           // Ў
        case 0xB8: case 0xBA: case 0xBF:  // ё є ї
        case 0xB3: case 0xB4: case 0xA2:  // і ґ ў
            return c;
        default: return 0;
    }
}

// Endings of Russian nouns, adjectives, participles and verbs, longest first, in Windows-1251.
const std::vector<std::string>& Endings() {
    static const std::vector<std::string> endings = [] {
        const char* const utf8[] = {
            "ться", "тся", "ыми", "ими", "ого", "его", "ому", "ему", "ями", "ами", "ешь", "ишь",
            "ете", "ите", "ала", "али", "ало", "ила", "или", "ило", "ели", "ела", "ело", "ать",
            "ять", "еть", "ить", "уть", "ая", "яя", "ое", "ее", "ые", "ие", "ый", "ий", "ой",
            "ей", "ую", "юю", "ым", "им", "ом", "ем", "ых", "их", "ах", "ях", "ам", "ям", "ов",
            "ев", "ию", "ия", "ии", "ью", "ет", "ит", "ут", "ют", "ат", "ят", "ал", "ил", "ел",
            "ть", "ти", "сь", "ся", "а", "я", "о", "е", "ы", "и", "у", "ю", "ь", "й"};
        std::vector<std::string> list;
        for (const char* e : utf8) list.push_back(Utf8ToCp1251(e));
        std::stable_sort(list.begin(), list.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        return list;
    }();
    return endings;
}

// The stem a word's forms share, near enough: the word (lower case, ё as е) without its
// longest ending that leaves kTellMinStem letters.
std::string Stem(std::string word) {
    std::replace(word.begin(), word.end(), '\xB8', '\xE5');
    for (const std::string& e : Endings()) {
        if (word.size() >= e.size() + kTellMinStem && word.ends_with(e)) {
            word.resize(word.size() - e.size());
            break;
        }
    }
    return word;
}

// Calls found(form) for each word of `text` of at least kTellMinLetters letters, in lower case.
template <typename Found>
void ForEachWord(std::string_view text, Found found) {
    std::string form;
    std::size_t letters = 0;
    auto end = [&] {
        if (letters >= kTellMinLetters) found(form);
        form.clear();
        letters = 0;
    };
    for (const char c : text) {
        const unsigned char b = WordByte(static_cast<unsigned char>(c));
        if (b == 0) {
            end();
        } else if (++letters <= kTellMaxLetters) {
            form += static_cast<char>(b);
        }
    }
    end();
}

// The form a word is named by: the shortest, and of equal ones the first in the alphabet, which
// is often the plain form (заставка, not заставку).
bool Shorter(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

CueTally::CueTally() : cues_(std::size(kCues)) {}

void CueTally::AddWords(const CueRecord& record) {
    struct Met {
        std::string form;      // the shortest form in this record
        unsigned answers = 0;  // bit k: answer k + 1 has it
    };
    // By stem; an answer of 4096 bytes can hold a thousand words.
    std::unordered_map<std::string, Met> met;
    for (std::size_t k = 0; k < kAnswers; ++k) {
        ForEachWord(record.shown[k], [&](const std::string& form) {
            auto [it, added] = met.try_emplace(Stem(form), Met{form, 0});
            if (!added && Shorter(form, it->second.form)) it->second.form = form;
            it->second.answers |= 1u << k;
        });
    }
    const unsigned rightBit = 1u << (record.right - 1);
    const std::size_t firstAnswerLine = record.numberLine - kAnswers;
    for (auto& [stem, m] : met) {
        auto it = words_.find(stem);
        if (it == words_.end()) {
            if (words_.size() >= kTellMaxWords) continue;
            it = words_.emplace(stem, Word{}).first;
            it->second.shortest = m.form;
        }
        Word& word = it->second;
        if (m.form != word.shortest) {
            word.otherForms = true;
            if (Shorter(m.form, word.shortest)) word.shortest = m.form;
        }
        const int with = std::popcount(m.answers);
        const unsigned wrongBits = m.answers & ~rightBit;
        if ((m.answers & rightBit) != 0) {
            if (word.right++ == 0) word.firstRight = record.rightLine;
        } else {
            word.wonWithout += kWhole / (kAnswers - with);
        }
        if (wrongBits != 0 && word.wrong == 0)
            word.firstWrong = firstAnswerLine + static_cast<std::size_t>(std::countr_zero(wrongBits));
        word.wrong += std::popcount(wrongBits);
        ++word.records;
    }
}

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
    AddWords(record);
    ++records_;
}

void CueTally::WordFindings(std::vector<CueFinding>& findings) const {
    const std::size_t from = findings.size();
    // A tell's gain, which in a long quiz can hide in the rounding of the percentage.
    auto More = [&](std::int64_t won) {
        return ", " + Count(won - records_ * (kWhole / kAnswers)) + " more of " +
               std::to_string(records_);
    };
    for (const auto& [stem, word] : words_) {
        const std::string name = "the word '" + Cp1251ToUtf8(word.shortest) + "'" +
                                 (word.otherForms ? " or a form of it" : "");
        if (word.wrong == 0 && word.right >= kTellRightAnswers) {
            const std::int64_t won = word.right * kWhole + (records_ - word.right) * (kWhole / kAnswers);
            findings.push_back(
                {word.firstRight,
                 name + " stands in " + std::to_string(word.right) +
                     " right answers and in no wrong one: a player who picks the answer with it "
                     "whenever there is one is right in " +
                     Percent(won, records_) + " % of questions instead of 25 %" + More(won)});
        } else if (word.right == 0 && word.wrong >= kTellWrongAnswers) {
            const std::int64_t won = word.wonWithout + (records_ - word.records) * (kWhole / kAnswers);
            findings.push_back(
                {word.firstWrong,
                 name + " stands in " + std::to_string(word.wrong) +
                     " wrong answers and in no right one: a player who never picks an answer "
                     "with it is right in " +
                     Percent(won, records_) + " % of questions instead of 25 %" + More(won)});
        }
    }
    // The map's order is no order: by line, then by text.
    std::sort(findings.begin() + static_cast<std::ptrdiff_t>(from), findings.end(),
              [](const CueFinding& a, const CueFinding& b) {
                  return a.plainLine != b.plainLine ? a.plainLine < b.plainLine
                                                    : a.message < b.message;
              });
}

std::vector<CueFinding> CueTally::Findings() const {
    std::vector<CueFinding> findings;
    if (records_ < kMinBlatantRecords) return findings;
    const bool few = records_ < kMinRecords;
    for (std::size_t c = 0; c < std::size(kCues); ++c) {
        const Cue& cue = kCues[c];
        for (int p = 0; p < cue.places; ++p) {
            const Place& place = cues_[c][static_cast<std::size_t>(p)];
            if (few) {
                if (place.held != records_ * kWhole) continue;
                findings.push_back({place.firstLine, cue.subject(p) + " in all " +
                                                         std::to_string(records_) + " records: " +
                                                         cue.player(p, "100")});
                continue;
            }
            if (place.held * 100 <= std::int64_t{cue.maxPercent} * records_ * kWhole) continue;
            findings.push_back(
                {place.firstLine, cue.subject(p) + " in " + Count(place.held) + " of " +
                                      std::to_string(records_) + " records (" +
                                      Percent(place.held, records_) + " %), more than " +
                                      std::to_string(cue.maxPercent) +
                                      " %: " + cue.player(p, Percent(place.won, records_))});
        }
    }
    if (!few) WordFindings(findings);
    return findings;
}
