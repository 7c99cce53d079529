// play through the real executable: the --script protocol, the program's failure paths, and the
// texts a person sees.

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Drives play in three ways: with --script, where input lines are answers and output lines are the
// calls on the view; with piped input but the texts meant for a person; and on a pseudo-terminal,
// key by key. Record and Shown belong together: one builds the plain text of a record, the other
// the script lines it must cause, so their fixed answers a to d have to change in step. The Play
// fixture supplies the directory the tool runs in, where Data.txt is the file played when none is
// named. The exit status carries the outcome: 0 passed, 1 failed, 2 unusable input, 3 ended before
// a result.
std::string Record(const std::string& question, const std::string& number) {
    return question + "\r\na\r\nb\r\nc\r\nd\r\n" + number + "\r\n";
}

// What the script prints for a record of Record() on screen.
std::string Shown(const std::string& question) {
    return "clear\nquestion " + question + "\ncaption 1 a\ncaption 2 b\ncaption 3 c\ncaption 4 d\n";
}

// Matched byte for byte against the end of the output, so the spelling, the blanks before line
// ends and the indent of the last line are all part of the expectation.
const char* const kCongratulations =
    "Поздравляю Вас! Вы прошли этот нелегкий тест! Вас \n"
    "можно по праву называть знатоком компьютерного \n"
    "сленга. Вам не страшно никакое чат-общение даже с \n"
    "самым \"сленговым\" человеком. Вы с легкостью сможете \n"
    "отвечать ему и при этом задавать свои, отнють не всем \n"
    "понятные, даже самым лучшим сленговикам, фразы! Вам \n"
    "не страшно хождение по Рунету, Вы знаете ВСЕ!!!\n"
    "                             !!! Еще раз поздравляю вас !!!\n";
const char* const kFailure = "К сожалению, Вы не смогли пройти тест.\n";

class Play : public ::testing::Test {
protected:
    // `extra` goes after the flags and can hold options and a file name. An empty `input` gives no
    // answers at all, so the run stops at its first question.
    ToolResult Script(const std::string& input, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"play", "--script"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTool(args, dir.Path(), input);
    }
    TempDir dir;
};

TEST_F(Play, OneRecordRightAnswerPasses) {
    dir.Write("Data.txt", Scramble(Record("q1", "3")));
    const ToolResult play = Script("3\n");
    EXPECT_EQ(play.out, Shown("q1") + "Passed\n");
    EXPECT_EQ(play.status, 0) << play.err;
    // DecodeQuestionFile erased its copy.
    EXPECT_FALSE(dir.Exists("Data_Decoder.txt"));
}

TEST_F(Play, OneRecordWrongAnswerFails) {
    dir.Write("Data.txt", Scramble(Record("q1", "3")));
    const ToolResult play = Script("2\n");
    EXPECT_EQ(play.out, Shown("q1") + "Failed\n");
    EXPECT_EQ(play.status, 1);
}

TEST_F(Play, TwoRecordsAskEachOnce) {
    dir.Write("Data.txt", Scramble(Record("q1", "1") + Record("q2", "2")));
    for (const char* seed : {"1", "2", "3", "4"}) {
        // A run without answers shows which record this seed draws first; the second run relies on
        // the same seed drawing it again.
        const ToolResult first = Script("", {"--seed", seed});
        const bool q1First = first.out == Shown("q1");
        ASSERT_TRUE(q1First || first.out == Shown("q2")) << first.out;
        // The right answers are 1 for q1 and 2 for q2, so they swap with the order. A question
        // asked twice would get a wrong second answer.
        const ToolResult play = Script(q1First ? "1\n2\n" : "2\n1\n", {"--seed", seed});
        // The view calls of the answer come as they happen, before the answer's outcome.
        EXPECT_EQ(play.out, q1First ? Shown("q1") + Shown("q2") + "Next\nPassed\n"
                                    : Shown("q2") + Shown("q1") + "Next\nPassed\n");
        EXPECT_EQ(play.status, 0);
    }
}

TEST_F(Play, SameSeedSameOrder) {
    std::string plain;
    for (int r = 0; r < 10; ++r) plain += Record("q" + std::to_string(r), "1");
    dir.Write("Q.dat", Scramble(plain));
    std::string input;
    // Every record has 1 as its right answer, so the input fits whatever order the seed gives.
    for (int i = 0; i < 10; ++i) input += "1\n";
    const ToolResult a = Script(input, {"--seed", "12345", "Q.dat"});
    const ToolResult b = Script(input, {"--seed", "12345", "Q.dat"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    for (int r = 0; r < 10; ++r) {
        EXPECT_THAT(a.out, HasSubstr("question q" + std::to_string(r) + "\n"));
    }
}

TEST_F(Play, FailedLoadThenEveryAnswerFails) {
    // No Data.txt in the current directory.
    const ToolResult play = Script("1\n");
    // A failed load does not end the run: the answer is still read and counts as wrong, which
    // gives 1, not the 2 of a usage error.
    EXPECT_EQ(play.out, "error File not found\nFailed\n");
    EXPECT_EQ(play.status, 1);
}

TEST_F(Play, FileIsDecodedWithoutTheCopy) {
    dir.Write("Q.dat", Scramble(Record("q1", "1")));
    const ToolResult play = Script("1\n", {"Q.dat"});
    EXPECT_EQ(play.out, Shown("q1") + "Passed\n");
    EXPECT_FALSE(dir.Exists("Data_Decoder.txt"));
    EXPECT_FALSE(dir.Exists("Data.txt"));
}

TEST_F(Play, BadNumberInTheFirstRecord) {
    // The blank after the digit makes the number invalid; the message quotes the field, so the
    // blank shows.
    dir.Write("Data.txt", Scramble(Record("q1", "3 ")));
    // With the number unreadable no answer is right, not even the 3 it seems to hold.
    for (const char* answer : {"1\n", "3\n"}) {
        const ToolResult play = Script(answer);
        EXPECT_EQ(play.out, Shown("q1") + "error '3 ' is not a valid integer value\nFailed\n");
        EXPECT_EQ(play.status, 1);
    }
}

// The bad record stays on screen with its error; the answer that was right before is right again
// and draws it again, since its text was never recorded as asked.
TEST_F(Play, BadNumberInALaterRecord) {
    dir.Write("Data.txt", Scramble(Record("good", "2") + Record("bad", "x")));
    const std::string bad = Shown("bad") + "error 'x' is not a valid integer value\n";
    bool seen = false;
    // Which record a seed draws first is not known here, so seeds are tried until one starts with
    // the good record.
    for (int seed = 0; seed < 20 && !seen; ++seed) {
        // The first 2 is right for "good" and draws "bad", which reports its number. The second 2
        // is measured against the same right answer and draws "bad" again. The 1 is wrong and ends
        // the game.
        const ToolResult play = Script("2\n2\n1\n", {"--seed", std::to_string(seed)});
        if (play.out.rfind(Shown("good"), 0) != 0) continue;
        seen = true;
        EXPECT_EQ(play.out, Shown("good") + bad + bad + "Failed\n");
        EXPECT_EQ(play.status, 1);
    }
    // Without this the test would pass having compared nothing if no seed fitted.
    EXPECT_TRUE(seen) << "no seed in 0..19 drew the good record first";
}

TEST_F(Play, InputEndingFirstGivesThree) {
    dir.Write("Data.txt", Scramble(Record("q1", "1") + Record("q2", "1")));
    const ToolResult play = Script("1\n");
    EXPECT_EQ(play.status, 3);
    // The one answer was right and the game had moved on, so status 3 stands for the missing
    // second answer, not for a failed test.
    EXPECT_THAT(play.out, HasSubstr("Next\n"));
}

TEST_F(Play, ScriptLineThatIsNoAnswerIsAUsageError) {
    dir.Write("Data.txt", Scramble(Record("q1", "1")));
    const ToolResult play = Script("5\n");
    EXPECT_EQ(play.status, 2);
    EXPECT_EQ(play.err, "slangquiz-file: play: input line 1 is '5', not an answer 1 to 4\n");
}

TEST_F(Play, TextsAreUtf8) {
    ASSERT_EQ(RunTool({"pack", std::string(TOOL_DATA_DIR) + "/two-records.txt", "-o", "Q.dat"},
                      dir.Path())
                  .status,
              0);
    // No seed is given, so either record may come first and the matchers accept both.
    const ToolResult shown = Script("", {"Q.dat"});
    EXPECT_THAT(shown.out, testing::AnyOf(HasSubstr("question Что такое «глюк»?\n"),
                                          HasSubstr("question Как называют жёсткий диск?\n")));
    EXPECT_THAT(shown.out, testing::AnyOf(HasSubstr("caption 1 Сбой программы\n"),
                                          HasSubstr("caption 1 Винт\n")));
}

TEST_F(Play, LinesWithoutATerminalIgnoreStrayInput) {
    dir.Write("Data.txt", Scramble(Record("q1", "3")));
    // "x", "9" and the empty line are passed over without counting as wrong answers; " 3 " counts
    // as 3 despite its blanks.
    const ToolResult passed = RunTool({"play"}, dir.Path(), "x\n9\n\n 3 \n");
    EXPECT_EQ(passed.status, 0);
    EXPECT_THAT(passed.out, HasSubstr("  q1\n"));
    EXPECT_THAT(passed.out, HasSubstr("  3  c\n"));
    EXPECT_THAT(passed.out, testing::EndsWith(std::string("\n") + kCongratulations));

    const ToolResult failed = RunTool({"play"}, dir.Path(), "1\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_THAT(failed.out, testing::EndsWith(std::string("\n") + kFailure));

    // The q ends the game before the right answer behind it is read; otherwise the status would be
    // 0.
    const ToolResult quit = RunTool({"play"}, dir.Path(), "q\n3\n");
    EXPECT_EQ(quit.status, 3);
}

TEST_F(Play, ErrorBoxTextOnStandardError) {
    const ToolResult play = RunTool({"play"}, dir.Path(), "1\n");
    // There is no Data.txt. Here the error goes to standard error in the wording for a person,
    // while --script prints it among the view lines on standard output.
    EXPECT_EQ(play.err, "Error: File not found.\n");
    // The screen before any question: the buttons' initial captions.
    EXPECT_THAT(play.out, HasSubstr("  1  А.\n  2  Б.\n  3  В.\n  4  Г.\n"));
}

// On a terminal one key is read at a time; keys that send escape sequences carry digits (F1 is
// ESC [ 1 1 ~, Ctrl+Up ESC [ 1 ; 5 A, Alt+1 ESC 1) and must never count as answers.
TEST_F(Play, TerminalKeysInsideEscapeSequencesAreIgnored) {
    dir.Write("Data.txt", Scramble(Record("q1", "3")));
    int master = -1;
    // The child gets the pseudo-terminal as its standard input, output and error, which is what
    // makes play read single keys instead of lines.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.Path().c_str()) != 0) _exit(120);
        ::execl(SLANGQUIZ_FILE, SLANGQUIZ_FILE, "play", static_cast<char*>(nullptr));
        // _exit keeps a child whose exec failed from running on as a second copy of the test
        // program and removing the shared directory. The codes 120 and 121 cannot be taken for a
        // result of play.
        _exit(121);
    }
    std::string screen;
    // `screen` keeps growing over the calls, so text that arrived with an earlier read is found
    // without waiting. A read that gives nothing or fails means the tool's side is closed.
    const auto readUntil = [&](const std::string& what) {
        char buffer[4096];
        while (screen.find(what) == std::string::npos) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            screen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    };
    // Keys are sent once the tool is asking for one.
    ASSERT_TRUE(readUntil("(q quits): "));
    // Sent apart, with pauses, as separate key presses would come.
    for (const char* key : {"\x1b[11~", "\x1b[1;5A",
                            "\x1b"
                            "1",
                            "\x1bOq", "x", "3"}) {
        // The right answer is 3, so a 1 taken out of a sequence would fail the game, and the q of
        // ESC O q would quit it. ESC and 1 are two literals because "\x1b1" would be read as one
        // longer hex escape.
        ASSERT_EQ(::write(master, key, std::strlen(key)), static_cast<ssize_t>(std::strlen(key)));
        ::usleep(100000);
    }
    // The result is not needed: if the text never comes, the status and the screen checked below
    // show it.
    readUntil("!!! Еще раз поздравляю вас !!!");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    EXPECT_THAT(screen, HasSubstr("Еще раз поздравляю вас"));
}

}  // namespace
