#pragma once
// Set-ups for provoking real file faults in tests: a scratch current directory, forked children
// (for a changed uid, rlimit or mount namespace that must not leak into the test process), and a
// process that holds a lock on a file.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace faults {

// The user permission cases run as: nobody when the tests run as root (root ignores file
// permissions), else the user itself.
inline uid_t UnprivilegedUid() {
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

// Hands a file to the unprivileged user (a no-op when that is the current user).
inline void GiveToUnprivileged(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0) << path;
    }
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The file's bytes, or nothing when it cannot be read (missing, not a file).
inline std::optional<std::string> ReadFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A fresh directory made current for the life of the object; the previous one is restored and
// the directory removed afterwards. Readable and searchable by everyone, so that an unprivileged
// child can work in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "slangquiz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        ::chmod(path_.c_str(), 0755);
        previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
    }
    ~ScratchDir() {
        if (previous_ >= 0) {
            // A destructor cannot throw; a test that then runs elsewhere fails on its own.
            if (::fchdir(previous_) != 0) std::perror("ScratchDir: fchdir");
            ::close(previous_);
        }
        std::error_code ec;
        // Permission bits a test took away must not stop the clean-up (when not root).
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Absolute; "/" never at its end.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int previous_ = -1;
};

// What a forked child's run came to.
struct ChildResult {
    enum Verdict { Passed, Failed, Skipped } verdict = Failed;
    std::string detail;  // the skip reason, or how the child ended
};

namespace detail {
inline int& SkipChannel() {
    static int fd = -1;
    return fd;
}
}  // namespace detail

// In a child of RunInChild: its set-up cannot be made here; the test is skipped with `reason`.
[[noreturn]] inline void SkipInChild(const std::string& reason) {
    const int fd = detail::SkipChannel();
    if (fd >= 0) (void)!::write(fd, reason.data(), reason.size());
    ::_exit(77);
}

// Runs `body` in a forked child: GoogleTest checks inside it report as usual (the child prints
// them) and make the child fail. A child that hangs is ended by an alarm after 20 s.
inline ChildResult RunInChild(const std::function<void()>& body) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return {ChildResult::Failed, "pipe failed"};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {ChildResult::Failed, "fork failed"};
    if (pid == 0) {
        ::close(channel[0]);
        detail::SkipChannel() = channel[1];
        ::alarm(20);
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exception left the child: " << e.what();
        }
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(channel[1]);
    std::string reason;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) reason.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {ChildResult::Passed, ""};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return {ChildResult::Skipped, reason};
    if (WIFSIGNALED(status))
        return {ChildResult::Failed, std::string("child killed by ") + strsignal(WTERMSIG(status))};
    return {ChildResult::Failed, "child exited with " + std::to_string(WEXITSTATUS(status))};
}

// Runs `body` in a child and reports its verdict in the calling test: skipped when the child
// could not make its set-up, failed when it failed. Call it last in a test.
inline void ExpectChildPasses(const std::function<void()>& body) {
    const ChildResult result = RunInChild(body);
    if (result.verdict == ChildResult::Skipped) GTEST_SKIP() << result.detail;
    EXPECT_EQ(result.verdict, ChildResult::Passed) << result.detail;
}

// In a child: gives up root for the unprivileged user, supplementary groups included.
inline void DropPrivileges() {
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
        SkipInChild(std::string("cannot drop to uid 65534: ") + std::strerror(errno));
}

// In a child: a mount namespace of its own, so that mounts end with the child.
inline void EnterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0)
        SkipInChild(std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        SkipInChild(std::string("making / private: ") + std::strerror(errno));
}

// In a child: a tmpfs with `options` ("size=64k", "nr_inodes=2") mounted on a new directory
// `dir` under the current one.
inline void MountTinyTmpfs(const std::string& dir, const std::string& options) {
    EnterPrivateMountNamespace();
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        SkipInChild("mkdir " + dir + ": " + std::strerror(errno));
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0)
        SkipInChild("mounting tmpfs: " + std::string(std::strerror(errno)));
}

// In a child: every open-file-description lock call fails with ENOLCK, as on a file system
// without locks (a seccomp filter on fcntl F_OFD_SETLK; x86-64 only).
inline void DisableFileLocks() {
#if defined(__x86_64__)
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, 3),
        // The low half of the command argument (little-endian).
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(std::size(filter));
    program.filter = filter;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        SkipInChild(std::string("seccomp filter: ") + std::strerror(errno));
#else
    SkipInChild("the lock filter is written for x86-64");
#endif
}

// In a child: from now on the system call `nr` fails with `err` without being made: every call,
// or (with `argument`) those whose argument `argument.index` has the low 32 bits
// `argument.value` (a descriptor, a set of open flags). x86-64 only.
struct SyscallArgument {
    unsigned index;
    std::uint32_t value;
};
inline void FailSystemCall(int nr, int err, std::optional<SyscallArgument> argument = {}) {
#if defined(__x86_64__)
    const auto at = [](unsigned index) {
        return static_cast<std::uint32_t>(offsetof(struct seccomp_data, args) +
                                          index * sizeof(std::uint64_t));
    };
    const auto fail = static_cast<std::uint32_t>(SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA));
    std::vector<struct sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
    };
    if (argument) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at(argument->index)));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, argument->value, 0, 1));
    } else {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, fail));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(filter.size());
    program.filter = filter.data();
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        SkipInChild(std::string("seccomp filter: ") + std::strerror(errno));
#else
    (void)nr, (void)err, (void)argument;
    SkipInChild("the system call filter is written for x86-64");
#endif
}

// In a child: the first `times` calls of the system call `nr` fail with EINTR without being made,
// as a signal arriving during each would make them fail; the calls after them are made. A thread
// of this process, started before the filter and so outside it, answers the kernel's
// notifications. x86-64 only.
inline void InterruptSystemCall(int nr, int times) {
#if defined(__x86_64__)
    // Handed over in memory: a write to a pipe could be the very call that is held.
    static std::atomic<int> listener{-1};
    std::thread answerer([times] {
        listener.wait(-1);
        const int fd = listener.load();
        if (fd < 0) return;
        for (int left = times;;) {
            struct seccomp_notif request {};
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                if (errno == EINTR) continue;
                return;
            }
            struct seccomp_notif_resp response {};
            response.id = request.id;
            if (left > 0) {
                --left;
                response.error = -EINTR;
            } else {
                response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            }
            (void)::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    });
    answerer.detach();
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(std::size(filter));
    program.filter = filter;
    int fd = -2;
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        fd = static_cast<int>(::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER,
                                        SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
    const int err = errno;
    listener.store(fd < 0 ? -2 : fd);
    listener.notify_all();
    if (fd < 0) SkipInChild(std::string("seccomp listener: ") + std::strerror(err));
#else
    (void)nr, (void)times;
    SkipInChild("the system call filter is written for x86-64");
#endif
}

// The descriptor that the n-th open from now will get (n counted from 1, nothing closed between).
inline int NthNextDescriptor(int n) {
    std::vector<int> taken;
    for (int k = 0; k < n; ++k) taken.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    for (const int fd : taken) ::close(fd);
    return taken.back();
}

// In a child: no further descriptor can be opened once `free` more have been.
inline void LimitOpenFiles(int free) {
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0) SkipInChild("cannot open /dev/null");
    ::close(lowest);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowest + free);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        SkipInChild(std::string("setrlimit(RLIMIT_NOFILE): ") + std::strerror(errno));
}

// Another process holding an open-file-description lock (F_RDLCK or F_WRLCK) on the whole of
// `path` until this object is destroyed. Ready() is true once the lock is held.
class LockHolder {
public:
    LockHolder(const std::string& path, short type) {
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            ::alarm(60);
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
                const std::string why = std::strerror(errno);
                (void)!::write(ready[1], why.data(), why.size());
                ::_exit(1);
            }
            (void)!::write(ready[1], "+", 1);
            char c;
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char buffer[256];
        const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
        ::close(ready[0]);
        if (n == 1 && buffer[0] == '+')
            ready_ = true;
        else if (n > 0)
            error_.assign(buffer, static_cast<std::size_t>(n));
    }
    ~LockHolder() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ready_ = false;
    std::string error_;
};

}  // namespace faults
