// pack and unpack never destroy the file they replace: a failed, interrupted or refused write
// leaves it byte for byte as it was. Through the real executable.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "ToolRunner.h"
#include "support/Faults.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kOld = "the author's good file\n";

std::string Record(int r) {
    const std::string q = "q" + std::to_string(r);
    return q + "\n" + q + "a\n" + q + "b\n" + q + "c\n" + q + "d\n" + std::to_string(r % 4 + 1) +
           "\n";
}

// Plain source of `records` records.
std::string Source(int records) {
    std::string text;
    for (int r = 0; r < records; ++r) text += Record(r);
    return text;
}

// Names in `dir`, sorted.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// pack SOURCE -o OUT or unpack FILE -o OUT, the two commands that write a file.
struct Writer {
    const char* name;
    std::vector<std::string> args;  // the input is "in", the output "OUT"
    bool packs;
};
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

// Sets up "in" in `dir` for `writer`, `records` records large.
void WriteInput(const TempDir& dir, const Writer& writer, int records) {
    dir.Write("in", writer.packs ? Source(records) : Scramble(Source(records)));
}

std::vector<std::string> Args(const Writer& writer, const std::string& out) {
    std::vector<std::string> args = writer.args;
    for (std::string& a : args)
        if (a == "OUT") a = out;
    return args;
}

const Writer kPack{"pack", {"pack", "in", "-o", "OUT"}, true};
const Writer kUnpack{"unpack", {"unpack", "in", "-o", "OUT"}, false};

class SafeOutput : public ::testing::TestWithParam<Writer> {};

// A disk that fills up halfway through: the old file is kept, no temporary is left.
TEST_P(SafeOutput, FullDiskKeepsTheOldFile) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 4000);  // well over 64 KiB either way
    faults::ExpectChildPasses([&] {
        faults::MountTinyTmpfs((dir / "full").string(), "size=64k");
        faults::WriteFile((dir / "full" / "Data.txt").string(), kOld);
        const ToolResult run = RunTool(Args(writer, "full/Data.txt"), dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("cannot write 'full/Data.txt': " +
                                       std::string(std::strerror(ENOSPC))));
        EXPECT_EQ(faults::ReadFile((dir / "full" / "Data.txt").string()), kOld);
        EXPECT_EQ(Names(dir / "full"), std::vector<std::string>{"Data.txt"});
    });
}

TEST_P(SafeOutput, KeepsTheModeOfTheFileItReplaces) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    dir.Write("out", kOld);
    fs::permissions(dir / "out", fs::perms(0604));
    ASSERT_EQ(RunTool(Args(writer, "out"), dir.Path()).status, 0);
    EXPECT_NE(dir.Read("out"), kOld);
    EXPECT_EQ(static_cast<int>(fs::status(dir / "out").permissions()), 0604);
}

// A new file gets 0666 less the umask, as any file a program creates.
TEST_P(SafeOutput, NewFileFollowsTheUmask) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    faults::ExpectChildPasses([&] {
        ::umask(027);
        ASSERT_EQ(RunTool(Args(writer, "new"), dir.Path()).status, 0);
        EXPECT_EQ(static_cast<int>(fs::status(dir / "new").permissions()), 0640);
    });
}

// The link stays a link; the file it names gets the new bytes, also when it does not exist yet.
TEST_P(SafeOutput, SymlinkedOutputReplacesTheFileItNames) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    fs::create_directory(dir / "sub");
    dir.Write("sub/real", kOld);
    fs::create_symlink("sub/real", dir / "link");
    fs::create_symlink("sub/none", dir / "dangling");
    ASSERT_EQ(RunTool(Args(writer, "link"), dir.Path()).status, 0);
    ASSERT_EQ(RunTool(Args(writer, "dangling"), dir.Path()).status, 0);

    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_NE(dir.Read("sub/real"), kOld);
    EXPECT_EQ(dir.Read("sub/none"), dir.Read("sub/real"));
    EXPECT_EQ(Names(dir / "sub"), (std::vector<std::string>{"none", "real"}));
}

// Refused by its kind before it is opened: a FIFO would block the open for ever.
TEST_P(SafeOutput, FifoOrDirectoryIsRefusedAtOnce) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "dir");
    faults::ExpectChildPasses([&] {
        const ToolResult fifo = RunTool(Args(writer, "fifo"), dir.Path());
        EXPECT_EQ(fifo.status, 2);
        EXPECT_THAT(fifo.err, HasSubstr("cannot write 'fifo': not a regular file but a FIFO"));
        const ToolResult directory = RunTool(Args(writer, "dir"), dir.Path());
        EXPECT_EQ(directory.status, 2);
        EXPECT_THAT(directory.err,
                    HasSubstr("cannot write 'dir': " + std::string(std::strerror(EISDIR))));
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
        EXPECT_TRUE(fs::is_empty(dir / "dir"));
    });
}

// The same file under another name (a symlink, a hard link) is still the input.
TEST_P(SafeOutput, OutputThatIsTheInputIsRefusedNamingBoth) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    const std::string input = dir.Read("in");
    fs::create_symlink("in", dir / "soft");
    fs::create_hard_link(dir / "in", dir / "hard");
    for (const std::string out : {"in", "soft", "hard", "./in"}) {
        const ToolResult run = RunTool(Args(writer, out), dir.Path());
        EXPECT_EQ(run.status, 2) << out;
        EXPECT_THAT(run.err, HasSubstr("cannot write '" + out +
                                       "': it is the input file 'in'; nothing written"));
        EXPECT_EQ(dir.Read("in"), input) << out;
    }
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"hard", "in", "soft"}));
}

// A directory the tool may not create files in: the error names the file and the reason.
TEST_P(SafeOutput, UnwritableDirectoryIsReported) {
    const Writer& writer = GetParam();
    TempDir dir;
    WriteInput(dir, writer, 2);
    fs::create_directory(dir / "locked");
    dir.Write("locked/out", kOld);
    fs::permissions(dir / "locked", fs::perms(0555));
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::permissions(dir / "in", fs::perms(0644));
    // The build directory may lie where the unprivileged user cannot reach it.
    fs::copy_file(ToolExecutable(), dir / "slangquiz-file");
    faults::ExpectChildPasses([&] {
        faults::DropPrivileges();
        const ToolResult run =
            RunToolFrom(dir / "slangquiz-file", Args(writer, "locked/out"), dir.Path());
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("cannot write 'locked/out': "));
        EXPECT_EQ(faults::ReadFile((dir / "locked" / "out").string()), kOld);
    });
    fs::permissions(dir / "locked", fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Commands, SafeOutput, ::testing::Values(kPack, kUnpack),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether descriptor `fd` of process `pid` is the tool's temporary file (and not, say, the pipe a
// sanitizer writes to when it probes memory).
bool WritesTheTemporary(pid_t pid, unsigned long long fd) {
    std::error_code error;
    const fs::path target =
        fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
    return !error && target.filename().string().find(".slangquiz-file-tmp-") != std::string::npos;
}

// Runs the tool traced and sends it `signal` as it enters its first write() to its temporary
// file (the new file's first bytes), then lets it run on. Returns how it ended
// (a wait status), or nothing when processes cannot be traced here.
std::optional<int> RunSignalledAtFirstWrite(const std::vector<std::string>& args,
                                            const fs::path& cwd, int signal) {
    std::vector<std::string> words = {SLANGQUIZ_FILE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Ignored in a background job; the tool has to see it as a user's Ctrl-C.
        for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
        // QUIT and ABRT would leave a core file beside the output.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (::chdir(cwd.c_str()) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(125);
        ::execv(SLANGQUIZ_FILE, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return std::nullopt;  // stopped at the exec when traced
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool sent = false;
    int pass = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
        pass = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);  // a signal for the tool: deliver it
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) {
            ::kill(pid, SIGKILL);  // a kernel before 5.3
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        if (!sent && info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_write &&
            WritesTheTemporary(pid, info.entry.args[0])) {
            sent = true;
            ::kill(pid, signal);
        }
    }
}

struct Interruption {
    const char* name;
    int signal;
    bool leavesTemporary;  // only a signal that cannot be caught leaves it
};
void PrintTo(const Interruption& i, std::ostream* os) {
    *os << i.name;
}

class Interrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, AtTheFirstWriteTheOldFileStays) {
    const Interruption& c = GetParam();
    TempDir dir;
    dir.Write("s.txt", Source(3));
    dir.Write("Data.txt", kOld);
    const auto status = RunSignalledAtFirstWrite({"pack", "s.txt"}, dir.Path(), c.signal);
    if (!status) GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), c.signal);
    EXPECT_EQ(dir.Read("Data.txt"), kOld);

    std::vector<std::string> left = Names(dir.Path());
    std::erase(left, "Data.txt");
    std::erase(left, "s.txt");
    if (c.leavesTemporary) {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_THAT(left[0], StartsWith("Data.txt.slangquiz-file-tmp-"));
    } else {
        EXPECT_THAT(left, ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(Interruption{"Killed", SIGKILL, true},
                                           Interruption{"Terminated", SIGTERM, false},
                                           Interruption{"CtrlC", SIGINT, false},
                                           Interruption{"Quit", SIGQUIT, false},
                                           Interruption{"BrokenPipe", SIGPIPE, false},
                                           Interruption{"Alarm", SIGALRM, false},
                                           Interruption{"User1", SIGUSR1, false},
                                           Interruption{"CpuLimit", SIGXCPU, false},
                                           Interruption{"Abort", SIGABRT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
