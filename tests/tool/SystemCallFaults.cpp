/*
 * Runs the tool as a traced child and alters chosen system calls from outside, so the executable
 * itself needs no test hooks. The child sets up its streams and signals, asks to be traced and
 * executes the tool; the parent then resumes it from one system call stop to the next. At a call's
 * entry the fault's matcher decides whether to hit it, and at the matching exit the result is
 * overwritten. The matcher looks at the stopped process through /proc, so its answers hold only
 * while that process is stopped at the call.
 */
#include "SystemCallFaults.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

std::string SystemCall::FileOf(int i) const {
    std::error_code error;
    // The overload with an error code doesn't throw, so an argument that is no open descriptor,
    // such as AT_FDCWD (-100), simply gives "".
    const fs::path target = fs::read_symlink(
        "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(static_cast<int>(args[i])), error);
    return error ? "" : target.string();
}

std::string SystemCall::StringAt(int i) const {
    const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (mem < 0) return "";
    std::string text(4096, '\0');
    // In /proc/PID/mem the file offset is the address in that process. A short read is fine: the
    // string ends at the first NUL, or where the bytes read end.
    const ssize_t n = ::pread(mem, text.data(), text.size(), static_cast<off_t>(args[i]));
    ::close(mem);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text.substr(0, text.find('\0'));
}

std::function<bool(const SystemCall&)> OnTemporary(std::vector<long> numbers) {
    return [numbers](const SystemCall& call) {
        return std::find(numbers.begin(), numbers.end(), call.number) != numbers.end() &&
               call.FileOf(0).find(".slangquiz-file-tmp-") != std::string::npos;
    };
}

std::optional<FaultRun> RunWithFault(const std::vector<std::string>& args, const fs::path& cwd,
                                     const SystemCallFault& fault,
                                     const std::vector<int>& ignored) {
#if defined(__x86_64__)
    TempDir io;
    io.Write("in", "");
    std::vector<std::string> words = {ToolExecutable().string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change or grow before the
    // exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string in = (io / "in").string(), out = (io / "out").string(),
                      err = (io / "err").string();

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fds[] = {::open(in.c_str(), O_RDONLY),
                           ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                           ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int i = 0; i < 3; ++i) ::dup2(fds[i], i);
        // Ignored signals and the signal mask survive an exec, so whatever the test runner
        // inherited has to be cleared first.
        for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
        for (const int s : ignored) ::signal(s, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The leak checker of a sanitized build cannot work while traced, and says so.
        const char* asan = ::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS",
                 ((asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
        if (::chdir(cwd.c_str()) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(125);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return std::nullopt;  // stopped at the exec when traced
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    FaultRun run;
    bool replaceResult = false;  // at the exit of the call entered last
    int pass = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
        pass = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        // PTRACE_O_TRACESYSGOOD adds 0x80 to system call stops, which tells them from a real
        // SIGTRAP.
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
        user_regs_struct regs{};
        if (info.op == PTRACE_SYSCALL_INFO_EXIT && replaceResult) {
            replaceResult = false;
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            // The kernel returns an error as a negative errno: for EINTR (4), rax becomes -4, and
            // libc turns that into -1 with errno set.
            regs.rax = static_cast<unsigned long long>(-fault.error);
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
            continue;
        }
        // With times = 3, the first three matching calls are hit and the fourth runs untouched.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY || run.hits >= fault.times) continue;
        SystemCall call{pid, static_cast<long>(info.entry.nr), {}};
        std::copy(std::begin(info.entry.args), std::end(info.entry.args), call.args);
        if (!fault.matches(call)) continue;
        ++run.hits;
        // The call itself still runs, whatever skip says; the signal shows up as a stop of its own
        // and is passed on above.
        if (fault.signal != 0) {
            ::kill(pid, fault.signal);
            continue;
        }
        if (fault.skip) {
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            // No system call has number -1, so the kernel runs nothing, and the exit stop then
            // puts in the chosen error.
            regs.orig_rax = static_cast<unsigned long long>(-1);
            ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
        }
        replaceResult = true;
    }
    // Death by a signal is reported as a shell does: SIGHUP (1) gives 129.
    run.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.result.out = io.Read("out");
    run.result.err = io.Read("err");
    return run;
#else
    (void)args, (void)cwd, (void)fault, (void)ignored;
    return std::nullopt;
#endif
}
