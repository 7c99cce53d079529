// The command line itself: help, usage errors, files that cannot be read or written, exit codes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

// Runs the built command-line tool as a child process and compares its exit status and its two
// output streams with what a caller of the shell command should see. A table of cases feeds one
// parameterized test, which gives each case its own temporary directory holding a small valid
// source file. Two further tests stand apart because they need a special setup: a huge sparse
// file, and a standard output that refuses writes. Both skip themselves where the system can't
// provide that. Status 0 stands for success here and 2 for a command that could not be carried
// out.
struct CommandCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    // Passed without the program name: an empty list runs the tool with no command at all.
    std::vector<std::string> args;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, ExitStatusAndMessage) {
    const CommandCase& c = GetParam();
    TempDir dir;
    // One complete record: a question, four answers and the number of the right one. It has to be
    // valid, or the pack cases that expect success or a write error would stop earlier on a bad
    // source. No Data.txt is made, which CheckDefaultMissing relies on.
    dir.Write("s.txt", "q\na\nb\nc\nd\n1\n");
    const ToolResult run = RunTool(c.args, dir.Path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.out));
    EXPECT_THAT(run.err, HasSubstr(c.err));
    // A substring match can't notice extra text, so failing runs get an exact comparison: their
    // messages belong on standard error, and a pipe reading standard output must receive nothing.
    if (c.status == 2) {
        EXPECT_EQ(run.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandCase{"MainHelp", {"--help"}, 0, "Usage: slangquiz-file COMMAND", ""},
        CommandCase{"PackHelp", {"pack", "--help"}, 0, "Usage: slangquiz-file pack", ""},
        CommandCase{"UnpackHelp", {"unpack", "-h"}, 0, "Usage: slangquiz-file unpack", ""},
        CommandCase{"CheckHelp", {"check", "--help"}, 0, "Usage: slangquiz-file check", ""},
        CommandCase{"PlayHelp", {"play", "--help"}, 0, "Usage: slangquiz-file play", ""},
        CommandCase{"Version", {"--version"}, 0, "slangquiz-file ", ""},
        CommandCase{"NoCommand", {}, 2, "", "slangquiz-file: no command given"},
        CommandCase{"UnknownCommand", {"frob"}, 2, "", "unknown command 'frob'"},
        CommandCase{"UnknownOption", {"check", "--frob"}, 2, "", "check: unknown option '--frob'"},
        CommandCase{"OptionWithoutValue",
                    {"pack", "s.txt", "-o"},
                    2,
                    "",
                    "pack: option '-o' needs a value"},
        CommandCase{"PackWithoutSource", {"pack"}, 2, "", "pack: no SOURCE given"},
        CommandCase{"UnknownEncoding",
                    {"pack", "--encoding", "koi8-r", "s.txt"},
                    2,
                    "",
                    "pack: --encoding takes utf-8 or windows-1251, not 'koi8-r'"},
        CommandCase{"HeaderOptionTakesNoValue",
                    {"pack", "--header=yes", "s.txt"},
                    2,
                    "",
                    "pack: option '--header' takes no value"},
        CommandCase{"TooManyFiles", {"unpack", "a", "b"}, 2, "", "unpack: too many files: 'b'"},
        CommandCase{"BadSeed",
                    {"play", "--seed", "-1"},
                    2,
                    "",
                    "--seed needs a number from 0 to 4294967295, not '-1'"},
        CommandCase{"SeedTooLarge", {"play", "--seed=4294967296"}, 2, "", "--seed needs a number"},
        CommandCase{"CheckMissingFile",
                    {"check", "nope.dat"},
                    2,
                    "",
                    "slangquiz-file: cannot read 'nope.dat': No such file or directory"},
        CommandCase{"CheckDirectory", {"check", "."}, 2, "", "cannot read '.': Is a directory"},
        CommandCase{"CheckDefaultMissing", {"check"}, 2, "", "cannot read 'Data.txt'"},
        CommandCase{
            "PlayMissingFile", {"play", "--script", "nope.dat"}, 2, "", "cannot read 'nope.dat'"},
        CommandCase{"PackMissingSource", {"pack", "nope.txt"}, 2, "", "cannot read 'nope.txt'"},
        CommandCase{"PackUnwritableOutput",
                    {"pack", "s.txt", "-o", "no/such/dir/Data.txt"},
                    2,
                    "",
                    "cannot write 'no/such/dir/Data.txt': No such file or directory"},
        CommandCase{"PackToStandardOutput", {"pack", "s.txt", "-o", "-"}, 0, "\x8B\x27", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A sparse file claiming a terabyte is refused at once by every command that reads a file, rather
// than allocated for (which aborted the tool).
TEST(CommandLineHugeFile, RefusedAsUnreadable) {
    TempDir dir;
    // resize_file works only on an existing file, so an empty one is created first.
    dir.Write("huge.dat", "");
    std::error_code error;
    // 2^40 bytes is 4096 times the 268435456 (2^28) in the expected message. The cast matters,
    // since shifting a plain int by 40 is undefined. Taking an error_code keeps a file system that
    // refuses the size from throwing, so the test can skip.
    std::filesystem::resize_file(dir / "huge.dat", std::uintmax_t{1} << 40, error);
    if (error) GTEST_SKIP() << "no sparse file of 1 TiB here: " << error.message();
    const std::vector<std::vector<std::string>> commands = {
        {"check", "huge.dat"},
        {"unpack", "huge.dat"},
        {"play", "--script", "huge.dat"},
        {"pack", "huge.dat", "-o", "out.dat"},
    };
    for (const auto& args : commands) {
        const ToolResult run = RunTool(args, dir.Path());
        EXPECT_EQ(run.status, 2) << args[0] << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr("cannot read 'huge.dat': larger than 268435456 bytes"))
            << args[0];
        EXPECT_EQ(run.out, "") << args[0];
    }
    // pack has to refuse the source before it creates its output file.
    EXPECT_FALSE(dir.Exists("out.dat"));
}

// A report that cannot be written is no success: on a full disk check, the help and unpack end
// with status 2, whatever the findings, where check said 0 (no errors) before.
TEST(CommandLineFullStandardOutput, IsAFailure) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    // A valid record under the default name, so the commands need no file argument and the failed
    // write is the only reason left for status 2.
    dir.Write("Data.txt", Scramble("q\r\na\r\nb\r\nc\r\nd\r\n1\r\n"));
    // The first string is shell text, not an argument list: the shell splits "check --help" into
    // two words.
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"check", "cannot write standard output: No space left on device"},
        {"check --help", "cannot write standard output: No space left on device"},
        {"unpack", "cannot write standard output: No space left on device"},
    };
    for (const auto& [args, message] : commands) {
        // Goes through the shell instead of RunTool because standard output must be redirected to
        // the full device, while standard error is kept in a file. Each round truncates err.txt,
        // so a message from the previous command can't satisfy the check.
        const std::string command = "cd '" + dir.Path().string() + "' && '" SLANGQUIZ_FILE "' " +
                                    args + " >/dev/full 2>err.txt";
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit, hence the assertion that ends the
        // test first.
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << args;
        EXPECT_THAT(dir.Read("err.txt"), HasSubstr(message)) << args;
    }
}

}  // namespace
