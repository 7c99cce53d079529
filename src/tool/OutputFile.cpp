#include "tool/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "tool/ToolError.h"

namespace {

// Suffix of the temporary file; a left one (after SIGKILL or a power cut) says what it is.
constexpr char kTemporaryMark[] = ".slangquiz-file-tmp-XXXXXX";
// Room for the mark within NAME_MAX (255): a longer target name is cut in the temporary's name.
constexpr std::size_t kMaxBaseLength = 200;
// As the kernel's own limit on a chain of symlinks.
constexpr int kMaxSymlinks = 40;

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError("cannot write '" + path + "': " + reason);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symlinks ends at, which need not exist yet (an editor creates the target of
// a dangling link too).
std::string FollowSymlinks(const std::string& outPath, std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (hops == kMaxSymlinks) Fail(outPath, std::strerror(ELOOP));
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) Fail(outPath, std::strerror(errno));
        target.resize(static_cast<std::size_t>(n));
        path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
    }
}

const char* Kind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The temporary file's name while it exists, for the signal handler; fixed storage, since the
// handler may only call async-signal-safe functions.
char g_temporary[PATH_MAX + 1];
volatile std::sig_atomic_t g_temporaryLive = 0;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RemoveTemporaryAndDie(int signal) {
    if (g_temporaryLive) ::unlink(g_temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The temporary file, removed on every way out but SIGKILL and a crash.
class Temporary {
public:
    Temporary(const std::string& outPath, const std::string& directory, const std::string& base) {
        std::string name = directory + "/" + base.substr(0, kMaxBaseLength) + kTemporaryMark;
        if (name.size() > PATH_MAX) Fail(outPath, std::strerror(ENAMETOOLONG));
        std::memcpy(g_temporary, name.c_str(), name.size() + 1);
        for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i) {
            previous_[i] = std::signal(kCleanupSignals[i], RemoveTemporaryAndDie);
            // A signal ignored by whoever started the tool (nohup, a background job) stays so.
            if (previous_[i] == SIG_IGN) std::signal(kCleanupSignals[i], SIG_IGN);
        }
        // Created with O_EXCL and mode 0600: never an existing file, never through a symlink.
        fd_ = ::mkostemp(g_temporary, O_CLOEXEC);
        if (fd_ < 0) {
            const int error = errno;
            Restore();
            Fail(outPath, std::strerror(error));
        }
        g_temporaryLive = 1;
        path_ = g_temporary;
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (g_temporaryLive) ::unlink(path_.c_str());
        Restore();
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int Fd() const noexcept { return fd_; }
    const std::string& Path() const noexcept { return path_; }
    // Closes now: close() can be the call that reports a full disk. errno on failure.
    int Close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    // After the rename the name belongs to the target.
    void Release() noexcept { g_temporaryLive = 0; }

private:
    void Restore() {
        for (std::size_t i = 0; i < std::size(kCleanupSignals); ++i)
            std::signal(kCleanupSignals[i], previous_[i]);
    }

    int fd_ = -1;
    std::string path_;
    void (*previous_[std::size(kCleanupSignals)])(int) = {};
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

void WritePieces(int fd, const OutputPieces& produce, const std::string& name) {
    constexpr std::size_t kBlock = 65536;
    std::string block;
    block.reserve(kBlock);
    const auto flush = [&](std::string_view bytes) {
        if (const int error = WriteAll(fd, bytes)) Fail(name, std::strerror(error));
    };
    produce([&](std::string_view piece) {
        if (block.size() + piece.size() > kBlock) {
            flush(block);
            block.clear();
        }
        if (piece.size() >= kBlock)
            flush(piece);
        else
            block += piece;
    });
    flush(block);
}

void ReplaceFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    const std::string target = FollowSymlinks(path, path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(path, std::strerror(errno));
    if (exists) {
        // Checked by name, never by opening: opening a FIFO would block.
        if (S_ISDIR(old.st_mode)) Fail(path, std::strerror(EISDIR));
        if (!S_ISREG(old.st_mode))
            Fail(path, std::string("not a regular file but ") + Kind(old.st_mode));
        if (input && old.st_dev == input->device && old.st_ino == input->inode) {
            Fail(path, "it is the input file '" + input->name + "'; nothing written");
        }
        // A file the user may not write stays refused, as it would be when written in place.
        if (::access(target.c_str(), W_OK) != 0) Fail(path, std::strerror(errno));
    }

    Temporary temporary(path, DirectoryOf(target), BaseOf(target));
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (exists && ::geteuid() == 0) {
        // Root replacing someone's file gives it back to its owner; failing that it is root's.
        (void)!::fchown(temporary.Fd(), old.st_uid, old.st_gid);
    }
    if (::fchmod(temporary.Fd(), mode) != 0) Fail(path, std::strerror(errno));
    WritePieces(temporary.Fd(), produce, path);
    if (::fsync(temporary.Fd()) != 0) Fail(path, std::strerror(errno));
    if (const int error = temporary.Close()) Fail(path, std::strerror(error));
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) Fail(path, std::strerror(errno));
    temporary.Release();
    // The rename itself reaches the disk with the directory; a failure here loses nothing.
    const int directory = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        (void)::fsync(directory);
        ::close(directory);
    }
}
