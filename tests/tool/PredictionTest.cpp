// What check predicts of the program's screen, through the real executable: a question too long
// for the question box, a TAB shown as a blank, the fonts the fit assumes; and a stored file read
// as far as the program reads it, however large it is past that.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ToolRunner.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Record(const std::string& question, const std::string& answer = "a") {
    return question + "\r\n" + answer + "\r\nb\r\nc\r\nd\r\n1\r\n";
}

// Data.txt made by pack from the UTF-8 `plain`, so that its letters are Windows-1251 ones.
void WritePacked(const TempDir& dir, const std::string& plain) {
    dir.Write("source.txt", plain);
    ASSERT_EQ(RunTool({"pack", "source.txt", "-o", "Data.txt"}, dir.Path()).status, 0);
}

// `pairs` times "вопрос слово", then "?": the question box holds five pairs a line.
std::string Words(int pairs) {
    std::string text;
    for (int i = 0; i < pairs; ++i) text += i == 0 ? "вопрос слово" : " вопрос слово";
    return text + "?";
}

// Eight lines are seen whole; the ninth is cut.
TEST(QuestionFit, TooLongForTheBoxIsWarned) {
    TempDir dir;
    const std::string plain = Record(Words(41)) + Record(Words(40)) + Record(Words(100));
    WritePacked(dir, plain);
    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, HasSubstr("Data.txt:1: warning: question takes 9 lines in the question "
                                     "box, where 8 fit: the lines after the 8th are cut (widths "
                                     "of Liberation Sans Bold, 13 px)\n"));
    EXPECT_THAT(check.out, Not(HasSubstr("Data.txt:7:")));
    EXPECT_THAT(check.out, HasSubstr("Data.txt:13: warning: question takes 20 lines"));
    EXPECT_THAT(check.out, HasSubstr("3 records, 0 errors, 2 warnings\n"));

    // pack says the same, on the lines of the source.
    dir.Write("s.txt", plain);
    const ToolResult pack = RunTool({"pack", "s.txt", "-o", "-"}, dir.Path());
    EXPECT_EQ(pack.status, 0);
    EXPECT_THAT(pack.err, HasSubstr("s.txt:1: warning: question takes 9 lines"));
    EXPECT_THAT(pack.err, HasSubstr("s.txt:13: warning: question takes 20 lines"));
}

TEST(QuestionFit, AWordWiderThanTheBoxIsWarned) {
    TempDir dir;
    WritePacked(dir, Record("Что значит " + std::string(80, 'W') + "?"));
    EXPECT_THAT(RunTool({"check"}, dir.Path()).out,
                HasSubstr("Data.txt:1: warning: question word 'WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"
                          "WWWW...' is wider than the question box ("));
}

// The program's button draws a TAB as a blank, so these six letters take one line of it, not
// three. The question box has tab stops 80 pixels apart: seven "а" and TAB to a line of it.
TEST(TabFit, IsMeasuredAsTheProgramDrawsIt) {
    TempDir dir;
    std::string tabs;
    for (int i = 0; i < 55; ++i) tabs += "а\t";
    WritePacked(dir, Record("вопрос?", "а\tб\tв\tг\tд\tе") + Record(tabs + "а"));
    const ToolResult eight = RunTool({"check"}, dir.Path());
    EXPECT_THAT(eight.out, HasSubstr("Data.txt: 2 records, 0 errors, 0 warnings\n"));
    WritePacked(dir, Record(tabs + "а\tа"));
    EXPECT_THAT(RunTool({"check"}, dir.Path()).out,
                HasSubstr("Data.txt:1: warning: question takes 9 lines in the question box"));
}

TEST(FitSummary, NamesTheFontsAndTheStyle) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record("q")));
    EXPECT_THAT(RunTool({"check"}, dir.Path()).out,
                EndsWith("Data.txt: 1 record, 0 errors, 0 warnings\nfit measured with Liberation "
                         "Sans Bold, 11 px (answer buttons) and Liberation Sans Bold, 13 px "
                         "(question box), the program's own font and style\n"));
}

// A file larger than the tool's read limit (256 MiB) whose stored byte 26 comes early: the program
// reads up to that byte and plays it, and so do check, unpack and play. Made sparse, so that it
// costs no disk.
TEST(LargeStoredFile, IsReadUpToTheByteThatEndsIt) {
    TempDir dir;
    const std::string head = Scramble(Record("q1")) + '\x1a';
    dir.Write("Data.txt", head);
    const std::uintmax_t size = std::uintmax_t{300} << 20;
    std::filesystem::resize_file(dir / "Data.txt", size);

    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_THAT(check.out, HasSubstr("; the " + std::to_string(size - head.size()) +
                                     " bytes after it are never read\n"));
    const ToolResult unpack = RunTool({"unpack"}, dir.Path());
    EXPECT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_EQ(unpack.out, "q1\na\nb\nc\nd\n1\n");
    const ToolResult play =
        RunTool({"play", "--script", "--seed", "1", "Data.txt"}, dir.Path(), "1\n");
    EXPECT_EQ(play.status, 0) << play.err;
}

// Without an early byte 26 the program would read it all: the limit holds for what it reads.
TEST(LargeStoredFile, WithoutAnEarlyEndIsRefused) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record("q1")));
    std::filesystem::resize_file(dir / "Data.txt", (std::uintmax_t{256} << 20) + 1);
    for (const char* command : {"check", "unpack"}) {
        const ToolResult run = RunTool({command, "Data.txt"}, dir.Path());
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.err,
                  "slangquiz-file: cannot read 'Data.txt': larger than 268435456 bytes before its "
                  "first stored byte 26, where the program stops reading\n")
            << command;
    }
}

}  // namespace
