// What reaches a terminal: no byte of a question file (or of a file name) acts on it, whichever
// command shows it; and the terminal that play puts into raw mode is given back however play
// ends. Through the real executable, on pseudo-terminals where a terminal is the point.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Sets the window title and clears the screen when printed raw.
const std::string kHostile = "\x1b]0;pwned\x07\x1b[2J";
const std::string kHostileShown = "\\x1b]0;pwned\\x07\\x1b[2J";

std::string Record(const std::string& question, const std::string& number,
                   const std::string& answer = "a") {
    return question + "\r\n" + answer + "\r\nb\r\nc\r\nd\r\n" + number + "\r\n";
}

// The first byte sequence in `text` that a terminal would act on, "" when there is none. Line
// ends and TAB are layout; a terminal's output processing makes CR LF of every LF.
std::string FirstControl(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if ((b < 0x20 && b != '\n' && b != '\r' && b != '\t') || b == 0x7F)
            return text.substr(i, 1);
        if (b == 0xC2 && next >= 0x80 && next <= 0x9F) return text.substr(i, 2);  // C1
        if (b == 0xE2 && next == 0x80 && third >= 0xAA && third <= 0xAE) return text.substr(i, 3);
        if (b == 0xE2 && next == 0x81 && third >= 0xA6 && third <= 0xA9) return text.substr(i, 3);
    }
    return "";
}

struct PtyRun {
    int status = -1;  // exit status, 128 + N when killed by signal N
    std::string screen;
};

// The tool with a pseudo-terminal as its standard input, output and error, `keys` typed once
// `prompt` is on screen. `during(pid, slave, master)` runs then, with both ends of the terminal
// open.
PtyRun RunOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::string& prompt = "", const std::string& keys = "",
                     const std::function<void(pid_t, int, int)>& during = {}) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    std::vector<std::string> words = {ToolExecutable().string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own in the test's session: a stop signal stops it (in an orphaned group,
        // as after setsid(), the kernel would drop it).
        ::setpgid(0, 0);
        for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
        for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
        if (::chdir(cwd.c_str()) != 0) ::_exit(120);
        ::execv(argv[0], argv.data());
        ::_exit(121);
    }
    PtyRun run;
    const auto readFor = [&](int ms, const std::string& until) {
        char buffer[4096];
        pollfd fd{master, POLLIN, 0};
        while ((until.empty() || run.screen.find(until) == std::string::npos) &&
               ::poll(&fd, 1, ms) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;
            run.screen.append(buffer, static_cast<std::size_t>(n));
        }
    };
    if (!prompt.empty()) readFor(10000, prompt);
    if (!keys.empty()) (void)!::write(master, keys.data(), keys.size());
    if (during) during(pid, slave, master);
    int status = 0;
    // A tool still running after 30 s is stuck (on a key it was never sent): it is killed.
    for (int waited = 0;; waited += 200) {
        readFor(200, "");
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (waited == 30000) ::kill(pid, SIGKILL);
    }
    readFor(50, "");
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::close(master);
    ::close(slave);
    return run;
}

// Each place where text of a file meets a terminal.
struct Showing {
    const char* name;
    std::string plain;  // Data.txt, unscrambled
    std::vector<std::string> args;
    bool onTerminal;    // run on a pseudo-terminal, else into files
    std::string shown;  // what must appear, escaped
    // On a terminal: `keys` are typed once `prompt` is on screen.
    std::string prompt = "";
    std::string keys = "";
};
void PrintTo(const Showing& s, std::ostream* os) {
    *os << s.name;
}

class FileTextOnTheScreen : public ::testing::TestWithParam<Showing> {};

TEST_P(FileTextOnTheScreen, IsEscaped) {
    const Showing& c = GetParam();
    TempDir dir;
    dir.Write("Data.txt", Scramble(c.plain));
    std::string screen;
    if (c.onTerminal) {
        const PtyRun run = RunOnTerminal(c.args, dir.Path(), c.prompt, c.keys);
        screen = run.screen;
    } else {
        const ToolResult run = RunTool(c.args, dir.Path(), "1\n");
        screen = run.out + run.err;
    }
    EXPECT_THAT(screen, HasSubstr(c.shown));
    EXPECT_EQ(FirstControl(screen), "") << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileTextOnTheScreen,
    ::testing::Values(
        // The answer number quoted in check's message.
        Showing{"CheckQuotesANumber", Record("q", kHostile), {"check"}, false, kHostileShown},
        Showing{"CheckQuotesAWideWord",
                Record("q", "1", "wwwww" + kHostile + std::string(60, 'w')),
                {"check"},
                false,
                "\\x1b]0;"},
        Showing{"PlayShowsTheQuestion", Record(kHostile, "1"), {"play"}, false, kHostileShown},
        Showing{"PlayShowsAnAnswer", Record("q", "1", kHostile), {"play"}, false, kHostileShown},
        Showing{"PlayShowsTheErrorBox", Record("q", kHostile), {"play"}, false, kHostileShown},
        Showing{"PlayOnATerminal",
                Record(kHostile, "1"),
                {"play"},
                true,
                kHostileShown,
                "(q quits): ",
                "q"},
        Showing{"ScriptOnATerminal",
                Record(kHostile, "1"),
                {"play", "--script"},
                true,
                "question " + kHostileShown,
                "caption 4 d",
                "1\n"},
        Showing{"UnpackOnATerminal", Record(kHostile, "1"), {"unpack"}, true, kHostileShown},
        Showing{"UnpackCsvOnATerminal",
                Record(kHostile, "1"),
                {"unpack", "--csv"},
                true,
                kHostileShown}),
    [](const auto& info) { return std::string(info.param.name); });

// A file or a pipe gets the text as it is: unpack's output is the author's source again, and the
// script's reader a machine.
TEST(FileTextElsewhere, IsWrittenAsItIs) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record(kHostile, "1")));
    EXPECT_THAT(RunTool({"unpack"}, dir.Path()).out, HasSubstr(kHostile + "\n"));
    ASSERT_EQ(RunTool({"unpack", "-o", "plain.txt"}, dir.Path()).status, 0);
    EXPECT_THAT(dir.Read("plain.txt"), HasSubstr(kHostile + "\n"));
    EXPECT_THAT(RunTool({"play", "--script"}, dir.Path(), "1\n").out,
                HasSubstr("question " + kHostile + "\n"));
}

// File names, which come from the author's shell, and what pack says about a source: a character
// that reorders the line (U+202E) or ends it (U+0085, which Windows-1251 lacks).
TEST(NamesAndPackMessages, AreEscaped) {
    TempDir dir;
    const std::string name = "x\xe2\x80\xae\x1b[2J.txt";
    dir.Write(name, Record("q", "1", ""));
    dir.Write("Data.txt", Scramble(Record("q", "1")));
    dir.Write("nel.txt", "q\xc2\x85\nq\xe2\x80\xae\na\nb\nc\n1\n");
    dir.Write("rlo.txt", "q\xe2\x80\xae\na\nb\nc\nd\n1\n");
    const std::string shownName = "x\\u202e\\x1b[2J.txt";

    const ToolResult checked = RunTool({"check", name}, dir.Path());
    EXPECT_THAT(checked.out, HasSubstr(shownName + ": error: "));
    const ToolResult packed = RunTool({"pack", name, "-o", name + ".out"}, dir.Path());
    EXPECT_THAT(packed.err, HasSubstr(shownName));
    const ToolResult unpacked =
        RunTool({"unpack", "Data.txt", "-o", "no/such/" + name}, dir.Path());
    EXPECT_THAT(unpacked.err, HasSubstr("'no/such/" + shownName + "'"));
    const ToolResult unknown = RunTool({name}, dir.Path());
    EXPECT_THAT(unknown.err, HasSubstr(shownName));

    const ToolResult nel = RunTool({"pack", "nel.txt", "-o", "-"}, dir.Path());
    EXPECT_EQ(nel.status, 1);
    EXPECT_THAT(nel.err, HasSubstr("\\u0085"));
    const ToolResult rlo = RunTool({"pack", "rlo.txt", "-o", "-"}, dir.Path());
    EXPECT_EQ(rlo.status, 1);
    EXPECT_THAT(rlo.err, HasSubstr("\\u202e"));
    for (const ToolResult* r : {&checked, &packed, &unpacked, &unknown, &nel, &rlo})
        EXPECT_EQ(FirstControl(r->out + r->err), "") << r->out << r->err;
}

struct Ending {
    const char* name;
    int signal;
};
void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

class PlayEndedBySignal : public ::testing::TestWithParam<Ending> {};

// Play reads keys one at a time, the terminal in raw mode; sent a signal from outside, it still
// ends by that signal, and the terminal is as it was.
TEST_P(PlayEndedBySignal, GivesTheTerminalBack) {
    const Ending& c = GetParam();
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record("q1", "1")));
    termios during{}, after{};
    const PtyRun run =
        RunOnTerminal({"play"}, dir.Path(), "(q quits): ", "", [&](pid_t pid, int slave, int) {
            ::tcgetattr(slave, &during);
            ::kill(pid, c.signal);
            // Ended, but left for RunOnTerminal to collect.
            siginfo_t info{};
            ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
            ::tcgetattr(slave, &after);
        });
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "play did not go raw";
    EXPECT_EQ(run.status, 128 + c.signal) << run.screen;
    EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayEndedBySignal,
                         ::testing::Values(Ending{"Interrupt", SIGINT}, Ending{"Quit", SIGQUIT},
                                           Ending{"Terminate", SIGTERM}, Ending{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stopped from outside, play gives the terminal back to the shell until it goes on, raw again.
TEST(PlayStopped, GivesTheTerminalBackUntilItGoesOn) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Record("q1", "1")));
    termios stopped{}, resumed{};
    const PtyRun run = RunOnTerminal(
        {"play"}, dir.Path(), "(q quits): ", "", [&](pid_t pid, int slave, int master) {
            int status = 0;
            ::kill(pid, SIGTSTP);
            for (int i = 0; i < 500 && ::waitpid(pid, &status, WUNTRACED | WNOHANG) == 0; ++i)
                ::usleep(10000);
            EXPECT_TRUE(WIFSTOPPED(status)) << "play did not stop";
            ::tcgetattr(slave, &stopped);
            ::kill(pid, SIGCONT);
            // Raw again once it runs: poll, as nothing on screen says when.
            for (int i = 0; i < 200; ++i) {
                ::tcgetattr(slave, &resumed);
                if ((resumed.c_lflag & ICANON) == 0) break;
                ::usleep(10000);
            }
            (void)!::write(master, "q", 1);
        });
    EXPECT_EQ(stopped.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(resumed.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(run.status, 3) << run.screen;
}

}  // namespace
