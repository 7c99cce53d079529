// Where the output goes, through the real executable: standard output that is the input file is
// refused; an output stream that fails is a failure with its reason, standard error too; and the
// temporary file beside a target with a long name keeps within the name limit.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

const std::string kPlain = "q1\r\na\r\nb\r\nc\r\nd\r\n1\r\n";

// `line` run by the shell in `dir`; its exit status, or -1 when it did not exit.
int Shell(const TempDir& dir, const std::string& line) {
    const std::string command = "cd '" + dir.Path().string() + "' && " + line;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kTool = "'" + ToolExecutable().string() + "'";

// unpack X -o - 1<>X opens X for writing without truncating it: written to, X would be overwritten
// while it is read.
TEST(StandardOutputThatIsTheInput, IsRefused) {
    TempDir dir;
    const std::string stored = Scramble(kPlain);
    dir.Write("Data.txt", stored);
    for (const char* line :
         {"unpack Data.txt -o - 1<>Data.txt 2>err.txt", "unpack -o - 1<>Data.txt 2>err.txt",
          "unpack Data.txt --csv 1>>Data.txt 2>err.txt"}) {
        EXPECT_EQ(Shell(dir, kTool + " " + line), 2) << line;
        EXPECT_EQ(dir.Read("err.txt"),
                  "slangquiz-file: cannot write standard output: it is the input file "
                  "'Data.txt'; nothing written\n")
            << line;
        EXPECT_EQ(dir.Read("Data.txt"), stored) << line;
    }
    // Another file on standard output is written as ever.
    EXPECT_EQ(Shell(dir, kTool + " unpack Data.txt 1<>other.txt"), 0);
    EXPECT_EQ(dir.Read("other.txt"), "q1\na\nb\nc\nd\n1\n");
}

// A full device on the stream a command reports on: status 2, with the reason when it can still
// be written (standard output failing), and pack then writes no file.
TEST(FullOutputStream, IsAFailure) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    dir.Write("Data.txt", Scramble(kPlain));
    dir.Write("warned.txt", "q1\n\nb\nc\nd\n1\n");  // an empty answer: a warning
    dir.Write("clean.txt", "q1\na\nb\nc\nd\n1\n");
    struct Case {
        const char* line;
        int status;
        const char* err;  // "" when standard error is the full device
    };
    const Case cases[] = {
        {"pack warned.txt -o out.dat 2>/dev/full", 2, ""},
        {"pack warned.txt -o out.dat --strict 2>/dev/full", 2, ""},
        {"check warned.txt 2>/dev/full >/dev/null", 1, ""},  // nothing goes to standard error
        {"check Data.txt >/dev/full 2>err.txt", 2,
         "slangquiz-file: cannot write standard output: No space left on device\n"},
        {"unpack Data.txt >/dev/full 2>err.txt", 2,
         "slangquiz-file: cannot write standard output: No space left on device\n"},
        {"play --script Data.txt </dev/null >/dev/full 2>err.txt", 2,
         "slangquiz-file: cannot write standard output: No space left on device\n"},
        {"pack nosuch.txt 2>/dev/full", 2, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "err.txt");
        EXPECT_EQ(Shell(dir, kTool + " " + c.line), c.status) << c.line;
        if (*c.err != '\0') {
            EXPECT_EQ(dir.Read("err.txt"), c.err) << c.line;
        }
        EXPECT_FALSE(dir.Exists("out.dat")) << c.line;
    }
    // The same with room for the findings writes the file.
    EXPECT_EQ(Shell(dir, kTool + " pack warned.txt -o out.dat 2>/dev/null"), 0);
    EXPECT_TRUE(dir.Exists("out.dat"));
    // pack says on standard error what it wrote: that cannot be said either.
    EXPECT_EQ(Shell(dir, kTool + " pack clean.txt -o clean.dat 2>/dev/full"), 2);
    EXPECT_TRUE(dir.Exists("clean.dat"));
}

// The temporary file is named after the target: with a target name at or near the 255-byte
// limit, the mark it gets must not push its name past it.
TEST(TemporaryName, StaysWithinTheNameLimit) {
    TempDir dir;
    dir.Write("s.txt", "q1\na\nb\nc\nd\n1\n");
    std::string cyrillic;  // 127 letters of two bytes: a cut must not split one
    for (int i = 0; i < 127; ++i) cyrillic += "ж";
    for (const std::string& name : {std::string(255, 'n'), std::string(254, 'n'),
                                    std::string(230, 'n'), cyrillic + "x", cyrillic}) {
        const ToolResult run = RunTool({"pack", "s.txt", "-o", name}, dir.Path());
        EXPECT_EQ(run.status, 0) << name.size() << ": " << run.err;
        EXPECT_TRUE(dir.Exists(name)) << name.size();
        std::filesystem::remove(dir / name);
    }
    std::size_t left = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++left;
    EXPECT_EQ(left, 1u);  // s.txt alone
}

}  // namespace
