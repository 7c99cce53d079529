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
// no longer fits after them.
TEST(FitLimits, AWideWordAfterLeadingBlanksIsReported) {
    const std::string word(23, 'W');
    EXPECT_THAT(CheckOutput(word), Not(HasSubstr("wider than the button")));
    EXPECT_THAT(CheckOutput("   " + word),
                HasSubstr("answer 1 '" + word + "' is wider than the button"));
}

}  // namespace
