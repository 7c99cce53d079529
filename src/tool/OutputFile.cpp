#include "tool/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "tool/FatalSignals.h"
#include "tool/Interrupted.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

// Suffix of the temporary file; a left one (after SIGKILL or a power cut) says what it is.
constexpr char kTemporaryMark[] = ".slangquiz-file-tmp-XXXXXX";
constexpr std::size_t kMarkLength = sizeof kTemporaryMark - 1;
// As the kernel's own limit on a chain of symlinks.
constexpr int kMaxSymlinks = 40;

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError(CannotWrite(path, reason));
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

// Why a file that exists is not replaced: it is no regular file.
const char* NotRegular(mode_t mode) {
    if (S_ISFIFO(mode)) return N_("not a regular file but a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return N_("not a regular file but a device");
    if (S_ISSOCK(mode)) return N_("not a regular file but a socket");
    return N_("not a regular file but a special file");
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

void RemoveTemporary() {
    if (g_temporaryLive) ::unlink(g_temporary);
}

// The longest file name the directory takes (255 on the usual file systems).
std::size_t NameLimit(const std::string& directory) {
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// The target's name cut to `limit` bytes, never inside a UTF-8 sequence.
std::string CutName(const std::string& base, std::size_t limit) {
    if (base.size() <= limit) return base;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) --end;
    return base.substr(0, end);
}

// The temporary file, removed on every way out but SIGKILL: a return, an exception and every
// signal that FatalSignalGuard catches.
class Temporary {
public:
    Temporary(const std::string& outPath, const std::string& directory, const std::string& base) {
        const std::size_t limit = NameLimit(directory);
        if (limit <= kMarkLength) Fail(outPath, std::strerror(ENAMETOOLONG));
        const std::string name =
            directory + "/" + CutName(base, limit - kMarkLength) + kTemporaryMark;
        if (name.size() > PATH_MAX) Fail(outPath, std::strerror(ENAMETOOLONG));
        guard_.emplace(RemoveTemporary);
        // Created with O_EXCL and mode 0600: never an existing file, never through a symlink.
        fd_ = RetryOnInterrupt([&] {
            std::memcpy(g_temporary, name.c_str(), name.size() + 1);
            return ::mkostemp(g_temporary, O_CLOEXEC);
        });
        if (fd_ < 0) {
            const int error = errno;
            guard_.reset();
            Fail(outPath, std::strerror(error));
        }
        g_temporaryLive = 1;
        path_ = g_temporary;
    }
    ~Temporary() {
        if (fd_ >= 0) CloseDescriptor(fd_);
        if (g_temporaryLive) ::unlink(path_.c_str());
        g_temporaryLive = 0;
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int Fd() const noexcept { return fd_; }
    const std::string& Path() const noexcept { return path_; }
    // Closes now: close() can be the call that reports a full disk. errno on failure.
    int Close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return CloseDescriptor(fd);
    }
    // After the rename the name belongs to the target.
    void Release() noexcept { g_temporaryLive = 0; }

private:
    std::optional<FatalSignalGuard> guard_;
    int fd_ = -1;
    std::string path_;
};

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(fd, bytes.data(), bytes.size()); });
        if (n < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

std::string CannotWrite(const std::string& name, const std::string& reason) {
    return name == "-" ? Format("cannot write standard output: {1}", reason)
                       : Format("cannot write '{1}': {2}", Escaped(name), reason);
}

void WritePieces(int fd, const OutputPieces& produce, const std::string& name) {
    InBlocks(produce, [&](std::string_view bytes) {
        if (const int error = WriteAll(fd, bytes)) Fail(name, std::strerror(error));
    });
}

void ReplaceFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    const std::string target = FollowSymlinks(path, path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(path, std::strerror(errno));
    if (exists) {
        // Checked by name, never by opening: opening a FIFO would block.
        if (S_ISDIR(old.st_mode)) Fail(path, std::strerror(EISDIR));
        if (!S_ISREG(old.st_mode)) Fail(path, Tr(NotRegular(old.st_mode)));
        if (input && IdentityOf(old) == input->identity) {
            Fail(path, Format("it is the input file '{1}'; nothing written", Escaped(input->name)));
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
    // On disk before it takes the target's name: after a power cut the target is the old file or
    // the whole new one, never an empty or partial one.
    if (RetryOnInterrupt([&] { return ::fsync(temporary.Fd()); }) != 0)
        Fail(path, std::strerror(errno));
    if (const int error = temporary.Close()) Fail(path, std::strerror(error));
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) Fail(path, std::strerror(errno));
    temporary.Release();
    // The rename itself reaches the disk with the directory; a failure here loses nothing.
    const int directory = RetryOnInterrupt(
        [&] { return ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (directory >= 0) {
        (void)RetryOnInterrupt([&] { return ::fsync(directory); });
        CloseDescriptor(directory);
    }
}
