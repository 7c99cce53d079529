#include "quiz/QuizState.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"

namespace {

// Logs every call in order: "clear", "show:TEXT", "caption K:TEXT".
class RecordingView : public QuestionView {
public:
    std::vector<std::string> calls;

    void ClearQuestion() override { calls.push_back("clear"); }
    void ShowQuestion(std::string_view text) override {
        calls.push_back("show:" + std::string(text));
    }
    void SetAnswerCaption(int K, std::string_view text) override {
        calls.push_back("caption " + std::to_string(K) + ":" + std::string(text));
    }
};

struct Record {
    std::string question;
    std::string answerNumber = "1";
};

// The calls that put record `record` on screen, the box cleared first.
std::vector<std::string> ShownCalls(const std::string& question, int record) {
    std::vector<std::string> calls = {"clear", "show:" + question};
    for (int k = 1; k <= 4; ++k)
        calls.push_back("caption " + std::to_string(k) + ":a" + std::to_string(k) + "/" +
                        std::to_string(record));
    return calls;
}

// Records become six CR LF lines each; answer k of record r reads "ak/r".
std::string FileText(const std::vector<Record>& records) {
    std::string text;
    for (std::size_t r = 0; r < records.size(); ++r) {
        text += records[r].question + "\r\n";
        for (int k = 1; k <= 4; ++k)
            text += "a" + std::to_string(k) + "/" + std::to_string(r) + "\r\n";
        text += records[r].answerNumber + "\r\n";
    }
    return text;
}

std::vector<Record> DistinctRecords(int count) {
    std::vector<Record> records;
    for (int r = 0; r < count; ++r)
        records.push_back({"Question " + std::to_string(r), std::to_string(1 + r % 4)});
    return records;
}

class QuizStateTest : public testing::Test {
protected:
    QuestionLines lines;
    RecordingView view;
    QuizState quiz;
    std::vector<Record> records;

    void SetUp() override {
        RandSeed(2024);
        quiz.Attach(lines, view);
    }

    void Load(std::vector<Record> rs) {
        records = std::move(rs);
        lines.SetText(FileText(records));
    }

    int Shown() const { return quiz.CurrentLine / 6; }
    int RightButton() const {
        return std::stoi(records[static_cast<std::size_t>(Shown())].answerNumber);
    }

    // Tries seeds until StartQuiz puts `record` first; the quiz is then one with that start.
    void StartWith(int record) {
        for (std::uint32_t seed = 1; seed < 10000; ++seed) {
            quiz = QuizState();
            quiz.Attach(lines, view);
            view.calls.clear();
            RandSeed(seed);
            try {
                quiz.StartQuiz();
            } catch (const EConvertError&) {
                continue;  // a record whose number fails came first
            }
            if (Shown() == record) {
                view.calls.clear();
                return;
            }
        }
        FAIL() << "no seed puts record " << record << " first";
    }

    // Answers right until the quiz ends; returns the records in the order shown and checks that
    // every Next put exactly one record on screen.
    std::vector<int> PlayToTheEnd() {
        std::vector<int> order = {Shown()};
        for (;;) {
            view.calls.clear();
            const AnswerOutcome outcome = quiz.AnswerQuestion(RightButton());
            if (outcome != AnswerOutcome::Next) {
                EXPECT_EQ(outcome, AnswerOutcome::Passed);
                EXPECT_TRUE(view.calls.empty());
                return order;
            }
            EXPECT_EQ(view.calls,
                      ShownCalls(records[static_cast<std::size_t>(Shown())].question, Shown()));
            order.push_back(Shown());
            if (order.size() > records.size() + 1) {
                ADD_FAILURE() << "more questions than records";
                return order;
            }
        }
    }

    // Every answer is Failed and neither the screen nor the state moves.
    void ExpectEveryAnswerFails() {
        const QuizState before = quiz;
        view.calls.clear();
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(quiz.AnswerQuestion(k), AnswerOutcome::Failed) << k;
        EXPECT_TRUE(view.calls.empty());
        ExpectSameState(before);
    }

    void ExpectSameState(const QuizState& before) const {
        EXPECT_EQ(quiz.QuestionCount, before.QuestionCount);
        EXPECT_EQ(quiz.CurrentLine, before.CurrentLine);
        EXPECT_EQ(quiz.CorrectAnswer, before.CorrectAnswer);
        EXPECT_EQ(quiz.AskedCount, before.AskedCount);
        EXPECT_EQ(quiz.AskedQuestions, before.AskedQuestions);
    }
};

TEST_F(QuizStateTest, BeforeStartEveryAnswerFailsOnAnEmptyTable) {
    EXPECT_EQ(quiz.AskedQuestions, std::vector<std::string>(1000));
    ExpectEveryAnswerFails();
}

TEST_F(QuizStateTest, OneRecordShowsItThenPassesOnTheRightAnswer) {
    Load({{"Only question", "2"}});
    quiz.StartQuiz();

    EXPECT_EQ(view.calls, ShownCalls("Only question", 0));
    EXPECT_EQ(quiz.QuestionCount, 1);
    EXPECT_EQ(quiz.CurrentLine, 0);
    EXPECT_EQ(quiz.CorrectAnswer, 2);
    EXPECT_EQ(quiz.AskedCount, 1);
    ASSERT_EQ(quiz.AskedQuestions.size(), 1000u);
    EXPECT_EQ(quiz.AskedQuestions[0], "Only question");
    EXPECT_EQ(quiz.AskedQuestions[1], "");

    for (const int wrong : {1, 3, 4}) {
        const QuizState before = quiz;
        view.calls.clear();
        EXPECT_EQ(quiz.AnswerQuestion(wrong), AnswerOutcome::Failed);
        EXPECT_TRUE(view.calls.empty());
        ExpectSameState(before);
    }
    const QuizState before = quiz;
    view.calls.clear();
    EXPECT_EQ(quiz.AnswerQuestion(2), AnswerOutcome::Passed);
    EXPECT_TRUE(view.calls.empty());
    ExpectSameState(before);
    // Passed stays Passed; nothing moves on a second press either.
    EXPECT_EQ(quiz.AnswerQuestion(2), AnswerOutcome::Passed);
    ExpectSameState(before);
}

TEST_F(QuizStateTest, TwoRecordsAlwaysShowTheOtherOneSecond) {
    Load({{"First", "1"}, {"Second", "4"}});
    for (const int first : {0, 1}) {
        StartWith(first);
        EXPECT_EQ(PlayToTheEnd(), (std::vector<int>{first, 1 - first}));
        EXPECT_EQ(quiz.AskedCount, 2);
    }
}

TEST_F(QuizStateTest, ThousandRecordsFillEverySlot) {
    Load(DistinctRecords(1000));
    quiz.StartQuiz();
    const std::vector<int> order = PlayToTheEnd();

    EXPECT_EQ(order.size(), 1000u);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 1000u);
    EXPECT_EQ(quiz.AskedCount, 1000);
    ASSERT_EQ(quiz.AskedQuestions.size(), 1000u);
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(quiz.AskedQuestions[k], records[static_cast<std::size_t>(order[k])].question);
}

// More records than the 1000 slots: the table grows, and the quiz still plays to its end.
TEST_F(QuizStateTest, TwelveHundredRecordsPlayToTheEnd) {
    Load(DistinctRecords(1200));
    quiz.StartQuiz();
    EXPECT_EQ(quiz.AskedQuestions.size(), 1200u);
    const std::vector<int> order = PlayToTheEnd();

    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 1200u);
    EXPECT_EQ(quiz.AskedCount, 1200);
    EXPECT_EQ(quiz.AskedQuestions.back(), records[static_cast<std::size_t>(order.back())].question);
}

// A shared or empty question text leaves records that the repeat check never lets through: the
// quiz ends with Passed once nothing else is left, instead of drawing for ever.
TEST_F(QuizStateTest, RepeatedAndEmptyQuestionTextsEndWithPassed) {
    Load({{"Same", "1"}, {"Other", "2"}, {"Same", "3"}, {"", "4"}, {"Third", "1"}});
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        quiz = QuizState();
        quiz.Attach(lines, view);
        RandSeed(seed);
        quiz.StartQuiz();
        const std::vector<int> order = PlayToTheEnd();

        std::multiset<std::string> texts;
        for (const int r : order) texts.insert(records[static_cast<std::size_t>(r)].question);
        // Each text once; the empty one only when it came first.
        const bool emptyFirst = order.front() == 3;
        EXPECT_EQ(texts.count(""), emptyFirst ? 1u : 0u) << "seed " << seed;
        EXPECT_EQ(texts.count("Same"), 1u) << "seed " << seed;
        EXPECT_EQ(texts.count("Other"), 1u) << "seed " << seed;
        EXPECT_EQ(texts.count("Third"), 1u) << "seed " << seed;
        EXPECT_EQ(quiz.AskedCount, static_cast<std::int32_t>(order.size()));
    }
}

TEST_F(QuizStateTest, EmptyQuestionTextCanComeFirstAndThenNeverAgain) {
    Load({{"", "1"}, {"Real", "2"}});
    StartWith(0);
    EXPECT_EQ(quiz.AskedQuestions[0], "");
    EXPECT_EQ(PlayToTheEnd(), (std::vector<int>{0, 1}));
}

TEST_F(QuizStateTest, TextsDifferingInCaseOrTrailingSpaceAreDifferentQuestions) {
    // Windows-1251 "Вопрос", "вопрос" and "Вопрос ".
    Load({{"\xC2\xEE\xEF\xF0\xEE\xF1", "1"},
          {"\xE2\xEE\xEF\xF0\xEE\xF1", "2"},
          {"\xC2\xEE\xEF\xF0\xEE\xF1 ", "3"}});
    quiz.StartQuiz();
    const std::vector<int> order = PlayToTheEnd();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 3u);
}

// Each record that passes the repeat check is equally likely, also when two of them share a text.
TEST_F(QuizStateTest, NextRecordIsDrawnUniformlyAmongTheRecordsLeft) {
    Load({{"A", "1"}, {"B", "1"}, {"B", "1"}, {"C", "1"}, {"", "1"}});
    StartWith(0);
    const QuizState started = quiz;
    std::map<int, int> counts;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) {
        quiz = started;
        RandSeed(static_cast<std::uint32_t>(i) * 7919u);
        ASSERT_EQ(quiz.AnswerQuestion(1), AnswerOutcome::Next);
        ++counts[Shown()];
    }
    EXPECT_EQ(counts.size(), 3u);  // never record 0 again, never the empty text
    for (const int r : {1, 2, 3}) EXPECT_NEAR(counts[r], kDraws / 3, kDraws / 20) << "record " << r;
}

// --- The answer number -------------------------------------------------------------------------

struct AnswerNumberCase {
    const char* name;
    std::string line;
    std::optional<int> rightButton;  // empty: no button is right
};

void PrintTo(const AnswerNumberCase& c, std::ostream* os) {
    *os << '"' << c.line << '"';
}

class AnswerNumberTest : public QuizStateTest,
                         public testing::WithParamInterface<AnswerNumberCase> {};

TEST_P(AnswerNumberTest, DecidesWhichButtonIsRight) {
    const AnswerNumberCase& c = GetParam();
    Load({{"Q", c.line}});
    quiz.StartQuiz();
    for (int k = 1; k <= 4; ++k) {
        const QuizState fresh = quiz;
        const AnswerOutcome expected =
            k == c.rightButton ? AnswerOutcome::Passed : AnswerOutcome::Failed;
        EXPECT_EQ(quiz.AnswerQuestion(k), expected) << "button " << k;
        ExpectSameState(fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, AnswerNumberTest,
                         testing::Values(AnswerNumberCase{"LeadingSpace", " 3", 3},
                                         AnswerNumberCase{"PlusSign", "+3", 3},
                                         AnswerNumberCase{"LeadingZero", "03", 3},
                                         AnswerNumberCase{"DollarHex", "$3", 3},
                                         AnswerNumberCase{"ZeroXHex", "0x3", 3},
                                         AnswerNumberCase{"Zero", "0", std::nullopt},
                                         AnswerNumberCase{"Five", "5", std::nullopt},
                                         AnswerNumberCase{"MinusOne", "-1", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- StartQuiz failing on the first answer number
// -------------------------------------------------

struct FirstRecordFailure {
    const char* name;
    std::string text;
    std::int32_t questionCount;
    std::vector<std::string> calls;
    std::string message;
};

void PrintTo(const FirstRecordFailure& c, std::ostream* os) {
    *os << c.name;
}

class StartQuizFailureTest : public QuizStateTest,
                             public testing::WithParamInterface<FirstRecordFailure> {};

// The question and answers stay on screen; CorrectAnswer, AskedCount and the slots stay as they
// were at program start, so every answer then fails.
TEST_P(StartQuizFailureTest, LeavesTheScreenAndOnlyTheFirstSteps) {
    const FirstRecordFailure& c = GetParam();
    lines.SetText(c.text);
    try {
        quiz.StartQuiz();
        ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_EQ(quiz.QuestionCount, c.questionCount);
    EXPECT_EQ(quiz.CurrentLine, 0);
    EXPECT_EQ(quiz.CorrectAnswer, 0);
    EXPECT_EQ(quiz.AskedCount, 0);
    EXPECT_EQ(quiz.AskedQuestions, std::vector<std::string>(1000));
    ExpectEveryAnswerFails();
}

const std::vector<std::string> kEmptyScreen = {
    "clear", "show:", "caption 1:", "caption 2:", "caption 3:", "caption 4:"};

INSTANTIATE_TEST_SUITE_P(
    Cases, StartQuizFailureTest,
    testing::Values(
        FirstRecordFailure{"NoLines", "", 0, kEmptyScreen, "'' is not a valid integer value"},
        FirstRecordFailure{
            "FourLines",
            "q\r\na\r\nb\r\nc\r\n",
            0,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:"},
            "'' is not a valid integer value"},
        FirstRecordFailure{
            "FiveLinesLackTheNumber",
            "q\r\na\r\nb\r\nc\r\nd",
            1,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:d"},
            "'' is not a valid integer value"},
        FirstRecordFailure{
            "TrailingSpace",
            "q\r\na\r\nb\r\nc\r\nd\r\n3 \r\n",
            1,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:d"},
            "'3 ' is not a valid integer value"},
        FirstRecordFailure{
            "Point",
            "q\r\na\r\nb\r\nc\r\nd\r\n3.\r\n",
            1,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:d"},
            "'3.' is not a valid integer value"},
        FirstRecordFailure{
            "Word",
            "q\r\na\r\nb\r\nc\r\nd\r\nthree\r\n",
            1,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:d"},
            "'three' is not a valid integer value"},
        // The file's Windows-1251 "три": the message quotes it in UTF-8, as messages are shown.
        FirstRecordFailure{
            "CyrillicWord",
            "q\r\na\r\nb\r\nc\r\nd\r\n\xF2\xF0\xE8\r\n",
            1,
            {"clear", "show:q", "caption 1:a", "caption 2:b", "caption 3:c", "caption 4:d"},
            "'три' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A further record failing ------------------------------------------------------------------

// Record 1's number does not convert. After record 0 was answered right it is shown, but not
// counted or recorded: the same button is right again and record 1 can come again.
class FurtherRecordFailureTest : public QuizStateTest {
protected:
    void SetUp() override {
        QuizStateTest::SetUp();
        Load({{"Good", "2"}, {"Bad", "oops"}, {"Later", "3"}});
        StartWith(0);
    }

    void ExpectFailedOnRecord1() {
        EXPECT_EQ(view.calls, ShownCalls("Bad", 1));
        EXPECT_EQ(quiz.CurrentLine, 6);
        EXPECT_EQ(quiz.CorrectAnswer, 2);
        EXPECT_EQ(quiz.AskedCount, 1);
        EXPECT_EQ(quiz.AskedQuestions[0], "Good");
        EXPECT_EQ(quiz.AskedQuestions[1], "");
    }

    // Presses button 2 with seeds until record `wanted` comes up; returns whether the conversion
    // failed on the way.
    bool PressTwoUntil(int wanted) {
        const QuizState before = quiz;
        for (std::uint32_t seed = 1; seed < 10000; ++seed) {
            quiz = before;
            view.calls.clear();
            RandSeed(seed);
            bool failed = false;
            try {
                EXPECT_EQ(quiz.AnswerQuestion(2), AnswerOutcome::Next);
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), "'oops' is not a valid integer value");
                failed = true;
            }
            if (Shown() == wanted) return failed;
        }
        ADD_FAILURE() << "record " << wanted << " never came";
        return false;
    }
};

TEST_F(FurtherRecordFailureTest, ShowsTheRecordButKeepsTheCountAndTheRightButton) {
    ASSERT_TRUE(PressTwoUntil(1));
    ExpectFailedOnRecord1();

    // Wrong buttons still fail without a trace; button 2 is right again and may bring record 1
    // once more, failing the same way.
    for (const int wrong : {1, 3, 4}) EXPECT_EQ(quiz.AnswerQuestion(wrong), AnswerOutcome::Failed);
    ASSERT_TRUE(PressTwoUntil(1));
    ExpectFailedOnRecord1();
}

TEST_F(FurtherRecordFailureTest, QuizGoesOnAfterTheFailure) {
    ASSERT_TRUE(PressTwoUntil(1));
    ASSERT_FALSE(PressTwoUntil(2));
    EXPECT_EQ(view.calls, ShownCalls("Later", 2));
    EXPECT_EQ(quiz.CorrectAnswer, 3);
    EXPECT_EQ(quiz.AskedCount, 2);
    EXPECT_EQ(quiz.AskedQuestions[1], "Later");
    // Record 1 is the only one left and is still drawn: it fails again under button 3.
    view.calls.clear();
    EXPECT_THROW(quiz.AnswerQuestion(3), EConvertError);
    EXPECT_EQ(view.calls, ShownCalls("Bad", 1));
    EXPECT_EQ(quiz.AskedCount, 2);
}

}  // namespace
