// Answers and files at the very limits the program has, through the real executable: the line
// store's capacity taken by play FILE, and the answer button's two lines and one line's width.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

std::string Record(const std::string& answer1) {
    return "q1\r\n" + answer1 + "\r\nb\r\nc\r\nd\r\n1\r\n";
}

// A plain text of exactly 64 MiB is what the program's load still takes; one byte more is not.
TEST(PlayLimits, TextOfExactlyTheCapacityPlaysAndOneByteMoreFailsTheLoad) {
    TempDir dir;
    const std::size_t capacity = std::size_t{64} << 20;
    const std::string record = Record("a");
    // One record, then a seventh line that brings the text to the capacity.
    const std::string plain = record + std::string(capacity - record.size(), 'x');
    dir.Write("full.dat", Scramble(plain));
    const ToolResult full = RunTool({"play", "--script", "full.dat"}, dir.Path(), "1\n");
    EXPECT_EQ(full.out,
              "clear\nquestion q1\ncaption 1 a\ncaption 2 b\ncaption 3 c\ncaption 4 d\nPassed\n");
    EXPECT_EQ(full.status, 0) << full.err;

    dir.Write("over.dat", Scramble(plain + "x"));
    const ToolResult over = RunTool({"play", "--script", "over.dat"}, dir.Path(), "1\n");
    EXPECT_EQ(over.out, "error Text exceeds memo capacity\nFailed\n");
    EXPECT_EQ(over.status, 1);
}

std::string CheckOutput(const std::string& answer1) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record(answer1)));
    return RunTool({"check"}, dir.Path()).out;
}

std::string Words(int n) {
    std::string text = "word";
    for (int i = 1; i < n; ++i) text += " word";
    return text;
}

// Sixteen words take exactly the two lines the button shows; a seventeenth starts a third.
TEST(FitLimits, AnAnswerOfExactlyTwoLinesIsNotReported) {
    EXPECT_THAT(CheckOutput(Words(16)), StartsWith("Data.txt: 1 record, 0 errors, 0 warnings\n"));
    EXPECT_THAT(CheckOutput(Words(17)), HasSubstr("answer 1 takes 3 lines on its button"));
}

// Blanks at the start of a caption take room on its first line: a word that fits a line alone
// no longer fits after them. The button centres the line, so what it loses at the left is the
// blanks first: the warning says which end of the word the player loses, and what to change.
TEST(FitLimits, AWideWordSaysWhichEndIsCutAndWhatToWrite) {
    const std::string fits(23, 'W');
    EXPECT_THAT(CheckOutput(fits), Not(HasSubstr("wider than the button")));
    struct Case {
        std::string answer, word, says;
    };
    const Case cases[] = {
        {"   " + fits, fits,
         "is wider than the button after the blanks before it (249 of 247 pixels): the player "
         "sees its end cut off; remove those blanks"},
        {std::string(20, ' ') + std::string(25, 'W'), std::string(25, 'W'),
         "the player sees its end cut off; shorten it or split it with a blank"},
        {std::string(30, 'W'), std::string(30, 'W'),
         "the player sees it cut at both ends; shorten it or split it with a blank"},
        {"  " + std::string(30, 'W'), std::string(30, 'W'),
         "the player sees it cut at both ends; shorten it or split it with a blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string out = CheckOutput(c.answer);
        EXPECT_THAT(out, HasSubstr("Data.txt:2: warning: answer 1 '" + c.word +
                                   "' is wider than the button"));
        EXPECT_THAT(out, HasSubstr(c.says));
    }
}

// A control character is drawn with whichever font of the system has a glyph for it, so no
// table can promise its width: check says so for an answer and for a question.
TEST(FitLimits, AControlCharacterIsWarnedAsFontDependent) {
    EXPECT_THAT(CheckOutput("a\x01"
                            "b"),
                HasSubstr("Data.txt:2: warning: answer 1 holds the control character \\x01: the "
                          "button shows it as a box whose width depends on the fonts installed; "
                          "remove it"));
    EXPECT_THAT(CheckOutput("a\x7f"), HasSubstr("answer 1 holds the control character \\x7f"));
    EXPECT_THAT(CheckOutput("a\tb"), Not(HasSubstr("control character")));
    TempDir dir;
    dir.Write("Data.txt", Scramble("q\x1b?\r\na\r\nb\r\nc\r\nd\r\n1\r\n"));
    EXPECT_THAT(RunTool({"check"}, dir.Path()).out,
                HasSubstr("Data.txt:1: warning: question holds the control character \\x1b: the "
                          "question box shows it as a box whose width depends on the fonts "
                          "installed; remove it"));
}

}  // namespace
