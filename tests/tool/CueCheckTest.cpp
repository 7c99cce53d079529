// check's warnings about what gives the right answer away (its button, its length among the four,
// it alone having a comma, brackets or Latin letters, a word only right or only wrong answers
// use) and about answers that do not show whole on their buttons, through the real executable.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Plain text of `count` records with distinct questions; answers(r) gives record r's four
// answers and its right answer number.
struct Answers {
    std::array<std::string, 4> texts;
    int right;
};
std::string Records(int count, const std::function<Answers(int)>& answers) {
    std::string text;
    for (int r = 0; r < count; ++r) {
        const Answers a = answers(r);
        text += "q" + std::to_string(r) + "\r\n";
        for (const std::string& t : a.texts) text += t + "\r\n";
        text += std::to_string(a.right) + "\r\n";
    }
    return text;
}

// Answers of lengths 4, 3, 2 and 1 (digits only), turned by `r` so that the buttons vary; the
// right one is the one at length place `place` (0 the longest).
Answers ByLength(int r, int place) {
    const std::array<std::string, 4> byPlace{"1111", "222", "33", "4"};
    Answers a;
    for (int p = 0; p < 4; ++p) a.texts[static_cast<std::size_t>((p + r) % 4)] = byPlace[p];
    a.right = (place + r) % 4 + 1;
    return a;
}

// Four answers of one length with nothing that sets one apart; answer `marked` (1 to 4) is
// replaced by `mark`, and `right` is right.
Answers Plain(int right, int marked = 0, const std::string& mark = "") {
    Answers a{{"11", "22", "33", "44"}, right};
    if (marked != 0) a.texts[static_cast<std::size_t>(marked - 1)] = mark;
    return a;
}

// Four answers of four characters, each with Latin letters, whose words are too short to count; answer `right` is right
// and, where given, takes `rightText`, and the answers listed in `wrong` take `wrongText`.
Answers Words(int right, const std::string& rightText = "", std::initializer_list<int> wrong = {},
              const std::string& wrongText = "") {
    Answers a{{"a 11", "b 22", "c 33", "d 44"}, right};
    if (!rightText.empty()) a.texts[static_cast<std::size_t>(right - 1)] = rightText;
    for (int w : wrong) a.texts[static_cast<std::size_t>(w - 1)] = wrongText;
    return a;
}

struct CueCase {
    const char* name;
    std::string plain;
    std::string warnings;  // every finding check prints, summary excluded
};
void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.name;
}

class Cues : public ::testing::TestWithParam<CueCase> {};

TEST_P(Cues, WarnOnlyWhenACueHoldsTooOften) {
    const CueCase& c = GetParam();
    TempDir dir;
    dir.Write("Data.txt", Scramble(c.plain));
    const ToolResult check = RunTool({"check"}, dir.Path());
    const std::string summary = check.out.substr(check.out.rfind("Data.txt: "));
    EXPECT_EQ(check.out.substr(0, check.out.size() - summary.size()), c.warnings);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(RunTool({"check", "--strict"}, dir.Path()).status, c.warnings.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cues,
    ::testing::Values(
        // 8 of 20 second-longest; the rest 4 each on the other places.
        CueCase{
            "SecondLongestOverused",
            Records(20,
                    [](int r) { return ByLength(r, r < 8 ? 1 : (r % 3 == 0 ? 0 : r % 3 + 1)); }),
            "Data.txt:3: warning: the right answer is the second-longest of the four in 8 of "
            "20 records (40 %), more than 35 %: a player who always picks the second-longest "
            "answer is right in 40 % of questions instead of 25 %\n"},
        CueCase{"ThirtyFivePercentIsFine",
                Records(20, [](int r) { return ByLength(r, r < 7 ? 3 : r % 3); }), ""},
        // The right answer ties with another for the longest in 15 records: half of each goes
        // to the longest place, half to the second.
        CueCase{"TiesShareTheirPlaces",
                Records(20,
                        [](int r) {
                            Answers a = ByLength(r, r < 15 ? 0 : 3);
                            for (std::string& t : a.texts)
                                if (t == "222") t = "2222";
                            return a;
                        }),
                "Data.txt:2: warning: the right answer is the longest of the four in 7.5 of 20 "
                "records (37.5 %), more than 35 %: a player who always picks the longest answer "
                "is right in 37.5 % of questions instead of 25 %\n"
                "Data.txt:2: warning: the right answer is the second-longest of the four in 7.5 "
                "of 20 records (37.5 %), more than 35 %: a player who always picks the "
                "second-longest answer is right in 37.5 % of questions instead of 25 %\n"},
        // 4 records where only the right answer has a comma, 2 where only a wrong one has: the
        // player wins 4, loses 2 and guesses the other 14.
        CueCase{"LoneComma",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            if (r >= 10 && r < 14) return Plain(right, right, "1,");
                            if (r >= 14 && r < 16) return Plain(right, right % 4 + 1, "1,");
                            return Plain(right);
                        }),
                "Data.txt:64: warning: the right answer is the only one with a comma in 4 of 20 "
                "records (20 %), more than 15 %: a player who picks the only answer with a comma "
                "whenever there is one is right in 37.5 % of questions instead of 25 %\n"},
        CueCase{"ThreeLoneCommasAreFine",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            return r < 3 ? Plain(right, right, "1,") : Plain(right);
                        }),
                ""},
        CueCase{"CommaSharedWithAnotherAnswerIsNoCue",
                Records(20,
                        [](int r) {
                            Answers a = Plain(r % 4 + 1, r % 4 + 1, "1,");
                            a.texts[static_cast<std::size_t>((r + 1) % 4)] = "2,";
                            return a;
                        }),
                ""},
        CueCase{"LoneBrackets",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            return r < 4 ? Plain(right, right, "()") : Plain(right);
                        }),
                "Data.txt:2: warning: the right answer is the only one with brackets in 4 of 20 "
                "records (20 %), more than 15 %: a player who picks the only answer with brackets "
                "whenever there is one is right in 40 % of questions instead of 25 %\n"},
        CueCase{"LoneLatinLetters",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            return r < 4 ? Plain(right, right, "Wi") : Plain(right);
                        }),
                "Data.txt:2: warning: the right answer is the only one with Latin letters in 4 "
                "of 20 records (20 %), more than 15 %: a player who picks the only answer with "
                "Latin letters whenever there is one is right in 40 % of questions instead of "
                "25 %\n"},
        // Under 20 records only a cue that holds in every record warns, from 5 records up.
        CueCase{"LopsidedButNotAllUnderTwentyRecords",
                Records(19, [](int r) { return ByLength(r, r < 18 ? 1 : 0); }), ""},
        CueCase{"EveryRightAnswerOnOneButtonInAShortQuiz",
                Records(10, [](int) { return Plain(1); }),
                "Data.txt:6: warning: answer 1 is the right one in all 10 records: a player who "
                "always picks it goes far\n"},
        CueCase{"NineOfTenOnOneButtonIsFine",
                Records(10, [](int r) { return Plain(r < 9 ? 1 : 2); }), ""},
        CueCase{"EveryRightAnswerLongestInFiveRecords",
                Records(5, [](int r) { return ByLength(r, 0); }),
                "Data.txt:2: warning: the right answer is the longest of the four in all 5 "
                "records: a player who always picks the longest answer is right in 100 % of "
                "questions instead of 25 %\n"},
        CueCase{"FourRecordsAreTooFewForAnyCue", Records(4, [](int) { return Plain(1); }), ""},
        // Words: every answer has four characters, so no length cue gets in the way.
        CueCase{"WordInFourRightAnswersAndNoWrongOne",
                Records(20,
                        [](int r) {
                            return r >= 8 && r < 12 ? Words(r % 4 + 1, "word") : Words(r % 4 + 1);
                        }),
                "Data.txt:50: warning: the word 'word' stands in 4 right answers and in no "
                "wrong one: a player who picks the answer with it whenever there is one is "
                "right in 40 % of questions instead of 25 %, 3 more of 20\n"},
        CueCase{"WordInThreeRightAnswersIsFine",
                Records(20,
                        [](int r) { return r < 3 ? Words(r % 4 + 1, "word") : Words(r % 4 + 1); }),
                ""},
        CueCase{"WordAlsoInOneWrongAnswerIsNoTell",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            if (r < 4) return Words(right, "word");
                            if (r == 4) return Words(right, "", {right % 4 + 1}, "word");
                            return Words(right);
                        }),
                ""},
        // 7 wrong answers in 6 records: a player who drops them picks among three answers in 5
        // records and among two in 1, and guesses the other 14: (5/3 + 1/2 + 14/4) of 20.
        CueCase{"WordInSevenWrongAnswersAndNoRightOne",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            const int other = right % 4 + 1;
                            if (r == 0) {
                                Answers a = Words(right, "", {other}, "junk");
                                a.texts[static_cast<std::size_t>(other % 4)] = "Junk";
                                return a;
                            }
                            if (r < 6) return Words(right, "", {other}, "junk");
                            return Words(right);
                        }),
                "Data.txt:3: warning: the word 'junk' stands in 7 wrong answers and in no right "
                "one: a player who never picks an answer with it is right in 28.3 % of "
                "questions instead of 25 %, 0.7 more of 20\n"},
        CueCase{"WordInSixWrongAnswersIsFine",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            return r < 6 ? Words(right, "", {right % 4 + 1}, "junk") : Words(right);
                        }),
                ""},
        CueCase{"WordAlsoInOneRightAnswerIsNoTell",
                Records(20,
                        [](int r) {
                            const int right = r % 4 + 1;
                            if (r < 9) return Words(right, "", {right % 4 + 1}, "junk");
                            return r == 9 ? Words(right, "junk") : Words(right);
                        }),
                ""},
        CueCase{"TwoLetterWordsAreLeftOut",
                Records(20, [](int r) { return Words(r % 4 + 1, "ab c"); }), ""},
        CueCase{"NoWordTellUnderTwentyRecords",
                Records(19, [](int r) { return Words(r % 4 + 1, "word"); }), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A word's forms and its capitals count as one word, named by its shortest form; so does a word
// written with ё or е. The author's source is UTF-8, so the case goes through pack.
TEST(WordTells, FormsOfAWordAreOneWord) {
    const char* const forms[] = {"Форум", "форума", "форуме", "ФОРУМЫ",
                                 "форумом", "форумов", "форумах"};
    std::string source;
    for (int r = 0; r < 20; ++r) {
        const int right = r % 4 + 1;
        source += "Вопрос " + std::to_string(r) + "?\n";
        for (int k = 1; k <= 4; ++k) {
            if (k != right && k == right % 4 + 1 && r < 7)
                source += std::string("Ответ ") + forms[r] + "\n";
            else if (k == right && r < 4)
                source += std::string(r % 2 == 0 ? "ещё раз" : "Еще разок") + "\n";
            else
                source += "Ответ " + std::to_string(k) + "\n";
        }
        source += std::to_string(right) + "\n";
    }
    TempDir dir;
    dir.Write("s.txt", source);
    const ToolResult pack = RunTool({"pack", "s.txt"}, dir.Path());
    EXPECT_EQ(pack.status, 0);
    EXPECT_THAT(pack.err, HasSubstr("s.txt:3: warning: the word 'форум' or a form of it stands in "
                                    "7 wrong answers and in no right one"));
    EXPECT_THAT(pack.err, HasSubstr("s.txt:2: warning: the word 'ещё' or a form of it stands in 4 "
                                    "right answers"));
    EXPECT_THAT(pack.err, Not(HasSubstr("'раз")));  // раз, разок: two stems, neither one-sided
}

// A record whose answer 1 fits, answer 2 takes three lines, answer 3 is one over-long word and
// answer 4 is a single letter.
const std::string kFitRecord =
    "q\r\n"
    "Two words\r\n"
    "a long answer that goes on and on, with many words, far more than two lines of the "
    "answer button can hold\r\n"
    "SUPERCALIFRAGILISTICEXPIALIDOCIOUSNESS\r\n"
    "x\r\n"
    "1\r\n";

TEST(FitWarnings, AnswersThatDoNotShowWhole) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(kFitRecord));
    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_THAT(check.out,
                HasSubstr("Data.txt:3: warning: answer 2 takes 3 lines on its button, where 2 "
                          "fit: the top and bottom lines are cut (widths of "));
    EXPECT_THAT(check.out, HasSubstr("Data.txt:4: warning: answer 3 "
                                     "'SUPERCALIFRAGILISTICEXPIALIDOCIOUSNESS' is "
                                     "wider than the button ("));
    EXPECT_THAT(check.out, HasSubstr(" of 247 pixels) and is cut on both sides (widths of "));
    EXPECT_THAT(check.out, Not(HasSubstr("Data.txt:2:")));
    EXPECT_THAT(check.out, Not(HasSubstr("Data.txt:5:")));
    EXPECT_THAT(check.out, HasSubstr("Data.txt: 1 record, 0 errors, 2 warnings\n"));
}

TEST(FitWarnings, PackShowsThemAndStillWrites) {
    TempDir dir;
    std::string source = kFitRecord;
    dir.Write("s.txt", source);
    const ToolResult pack = RunTool({"pack", "s.txt"}, dir.Path());
    EXPECT_EQ(pack.status, 0);
    EXPECT_THAT(pack.err, HasSubstr("s.txt:3: warning: answer 2 takes 3 lines"));
    EXPECT_THAT(pack.err, HasSubstr("s.txt:4: warning: answer 3 'SUPERCALIFRAGILISTIC"));
    EXPECT_TRUE(dir.Exists("Data.txt"));
}

// With --strict a warning stops pack as an error does; --force still writes, with status 1.
TEST(FitWarnings, PackStrictWritesNothingUnlessForced) {
    TempDir dir;
    dir.Write("s.txt", kFitRecord);
    const ToolResult strict = RunTool({"pack", "--strict", "s.txt"}, dir.Path());
    EXPECT_EQ(strict.status, 1);
    EXPECT_THAT(strict.err, HasSubstr("s.txt:3: warning: answer 2 takes 3 lines"));
    EXPECT_THAT(strict.err, HasSubstr("0 errors and 2 warnings in 's.txt'; nothing written"));
    EXPECT_FALSE(dir.Exists("Data.txt"));

    const ToolResult forced = RunTool({"pack", "--strict", "--force", "s.txt"}, dir.Path());
    EXPECT_EQ(forced.status, 1);
    EXPECT_TRUE(dir.Exists("Data.txt"));
}

// What the button hides is not measured: "&&" shows one '&', a single '&' nothing.
TEST(FitWarnings, MeasureTheCaptionAsShown) {
    TempDir dir;
    const std::string hidden(60, '&');  // shows as 30 ampersands, which fit on one line
    dir.Write("Data.txt", Scramble("q\r\n" + hidden + "\r\nb\r\nc\r\nd\r\n1\r\n"));
    EXPECT_THAT(RunTool({"check"}, dir.Path()).out,
                StartsWith("Data.txt: 1 record, 0 errors, 0 warnings\n"));
}

}  // namespace
