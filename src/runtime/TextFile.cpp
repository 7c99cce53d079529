#include "runtime/TextFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

#include "runtime/Retry.h"

namespace {

// O_NONBLOCK keeps a FIFO or device at the name from blocking the open; it is cleared once the
// file is known to be regular.
constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

IoFailure Errno(IoCall call) {
    return {errno, call};
}

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
    return RetryOnInterrupt([&] { return ::open(name, flags, mode); });
}

int FstatRetrying(int fd, struct stat& st) {
    return RetryOnInterrupt([&] { return ::fstat(fd, &st); });
}

// Errors of a lock call that mean the file system keeps no locks: the file is used without.
bool NoLocksHere(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL;
}

// A whole-file OFD lock.
IoFailure LockWholeFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    const int r = RetryOnInterrupt([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
    if (r == 0 || NoLocksHere(errno)) return {};
    return Errno(IoCall::Lock);
}

// Whether another process holds a lock on the file open as `fd` (opened for reading will do).
// A probe that fails is reported as it is, so that nothing is done on a guess.
IoFailure ProbeForOtherLocks(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (RetryOnInterrupt([&] { return ::fcntl(fd, F_OFD_GETLK, &lock); }) < 0) {
        if (NoLocksHere(errno)) return {};
        return Errno(IoCall::Other);
    }
    if (lock.l_type != F_UNLCK) return {EAGAIN, IoCall::Lock};
    return {};
}

// A refusal of what stands at a name, as the errno a plain open would have given.
int RefusalErrno(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
}

// Splits "dir/base" after its last slash: the directory part (with its slash, or empty) and the
// file's own name.
std::pair<std::string, std::string> SplitPath(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {{}, name};
    return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

// A name beside `name` that only this process uses: hidden, the file's name, six random
// characters. Nothing is made under it here.
std::string PrivateNameBeside(const std::string& name) {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    auto [dir, base] = SplitPath(name);
    std::string priv = dir + "." + base + ".";
    for (int k = 0; k < 6; ++k) priv += kChars[pick(random)];
    return priv;
}

// What stands at `name` now, found without opening it for writing and without following a
// symlink (nothing happens to a FIFO or device there). `found` is false when nothing is there.
// Refused as Create documents it: a symlink, something not a regular file, a file with another
// link or another owner, a file this user may not write, the file `notThis`, a file another
// process holds.
IoFailure ProbeExistingTarget(const std::string& name, const FileIdentity* notThis) {
    // O_PATH needs no permission on the file itself, so a file its owner may only write is seen.
    const int path = OpenRetrying(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0) {
        if (errno == ENOENT) return {};
        return Errno(IoCall::Create);
    }
    struct stat st {};
    IoFailure failure;
    if (FstatRetrying(path, st) < 0) {
        failure = Errno(IoCall::Other);
    } else if (S_ISLNK(st.st_mode)) {
        failure = {ELOOP, IoCall::Create};
    } else if (!S_ISREG(st.st_mode)) {
        failure = {RefusalErrno(st), IoCall::Create};
    } else if (notThis && IdentityOf(st) == *notThis) {
        // Before the link count: a hard link to the file being read is that file, held open by
        // this process, and is refused as any file held by another would be, locks or not.
        failure = {EAGAIN, IoCall::Lock};
    } else if (st.st_nlink != 1 || st.st_uid != ::geteuid()) {
        // Planted to make the program take another file's name or someone else's file.
        failure = {EACCES, IoCall::Create};
    } else if (RetryOnInterrupt(
                   [&] { return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS); }) < 0) {
        // Read-only: EACCES; a read-only mount: EROFS. A name removed since it was looked at
        // stands for nothing any more, as if it had never been there.
        if (errno != ENOENT) failure = Errno(IoCall::Create);
    } else {
        // The lock probe needs a descriptor open for reading; a file its owner may not read is
        // held by nobody this program could see, and is replaced like any other.
        const int fd = OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
        if (fd >= 0) {
            struct stat again {};
            if (FstatRetrying(fd, again) == 0 && IdentityOf(again) == IdentityOf(st))
                failure = ProbeForOtherLocks(fd);
            ::close(fd);
        }
    }
    ::close(path);
    return failure;
}

}  // namespace

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      atEnd_(other.atEnd_),
      identity_(other.identity_),
      sizeAtOpen_(other.sizeAtOpen_) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        atEnd_ = other.atEnd_;
        identity_ = other.identity_;
        sizeAtOpen_ = other.sizeAtOpen_;
    }
    return *this;
}

TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

IoFailure TextFile::AdoptForReading(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    atEnd_ = false;
    struct stat st {};
    if (FstatRetrying(fd, st) < 0) return Errno(IoCall::Other);
    identity_ = IdentityOf(st);
    sizeAtOpen_ = st.st_size;
    if (!S_ISREG(st.st_mode)) return {RefusalErrno(st), IoCall::Open};
    if (IoFailure f = LockWholeFile(fd, F_RDLCK)) return f;
    // Of the flags F_SETFL sets, the open gave only O_NONBLOCK: all cleared is that one cleared.
    if (RetryOnInterrupt([&] { return ::fcntl(fd, F_SETFL, 0); }) < 0) return Errno(IoCall::Other);
    return {};
}

IoFailure TextFile::OpenForReading(const std::string& name, Symlinks symlinks) {
    const int nofollow = symlinks == Symlinks::Refuse ? O_NOFOLLOW : 0;
    const int fd = OpenRetrying(name.c_str(), O_RDONLY | nofollow | kOpenFlags);
    if (fd < 0) return Errno(IoCall::Open);
    return AdoptForReading(fd);
}

IoFailure TextFile::Create(const std::string& name) {
    return CreateUnless(name, nullptr);
}

IoFailure TextFile::Create(const std::string& name, const FileIdentity& other) {
    return CreateUnless(name, &other);
}

IoFailure TextFile::CreateUnless(const std::string& name, const FileIdentity* other) {
    // Nothing at the name, as after every run that erased its copy: the file is made there at
    // once. O_EXCL fails on whatever stands there (a dangling symlink too), so it never opens a
    // file that existed.
    const int direct = OpenRetrying(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW |
                                                      O_CLOEXEC | O_NOCTTY, 0600);
    if (direct >= 0) return AdoptCreated(direct, name);
    if (errno != EEXIST) return Errno(IoCall::Create);

    // The codes an open for writing would give for what stands at the name, found without one.
    if (IoFailure f = ProbeExistingTarget(name, other)) return f;

    // A new file under a name only this process uses: O_EXCL, so it is never one that existed.
    auto [dir, base] = SplitPath(name);
    std::string priv = dir + "." + base + ".XXXXXX";
    const int fd = RetryOnInterrupt([&] { return ::mkostemp(priv.data(), O_CLOEXEC); });
    if (fd < 0) return Errno(IoCall::Create);
    return AdoptCreated(fd, priv, &name);
}

IoFailure TextFile::AdoptCreated(int fd, const std::string& at, const std::string* renameTo) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    atEnd_ = false;
    sizeAtOpen_ = 0;
    struct stat st {};
    IoFailure failure;
    if (FstatRetrying(fd, st) < 0) {
        failure = Errno(IoCall::Other);
    } else {
        identity_ = IdentityOf(st);
        failure = LockWholeFile(fd, F_WRLCK);
    }
    // Into place before a byte is written, so that the copy stands at its name with whatever was
    // written when a later step fails. The rename replaces the name only: a file that stood there
    // keeps its content.
    if (!failure && renameTo &&
        RetryOnInterrupt([&] { return ::rename(at.c_str(), renameTo->c_str()); }) < 0)
        failure = Errno(IoCall::Create);
    if (failure) (void)RemoveOpenFileName(fd, at);
    return failure;
}

IoFailure TextFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (atEnd_) return {};
    const ssize_t n = RetryOnInterrupt([&] { return ::read(fd_, buffer, capacity); });
    if (n < 0) return Errno(IoCall::Other);
    if (n == 0) atEnd_ = true;
    got = static_cast<std::size_t>(n);
    return {};
}

IoFailure TextFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(fd_, data, size); });
        if (n < 0) return Errno(IoCall::Other);
        // A short write is followed by another, which reports why the rest did not fit.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

IoFailure TextFile::Close() {
    const int fd = std::exchange(fd_, -1);
    // After EINTR the descriptor is gone on Linux; retrying could close someone else's.
    if (::close(fd) < 0 && errno != EINTR) return Errno(IoCall::Other);
    return {};
}

namespace {
// RemoveOpenFileName with the caller's status of `fd`'s file.
IoFailure RemoveNameOf(int fd, const struct stat& mine, const std::string& name);
}  // namespace

IoFailure EraseFile(const std::string& name, const FileIdentity& expected) {
    // Opened (never followed) only to prove what the name stands for and to look for locks.
    const int fd = OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
    if (fd < 0) return Errno(IoCall::Open);
    struct stat st {};
    IoFailure failure;
    if (FstatRetrying(fd, st) < 0) {
        failure = Errno(IoCall::Other);
    } else if (IdentityOf(st) != expected) {
        // Not ours to delete. Another run's copy that took the name while this one's was closed is
        // held by that run, and is reported so (code 32); anything else is refused.
        failure = ProbeForOtherLocks(fd);
        if (!failure) failure = {EACCES, IoCall::Open};
    } else if (!(failure = ProbeForOtherLocks(fd))) {
        failure = RemoveNameOf(fd, st, name);
    }
    ::close(fd);
    return failure;
}

IoFailure RemoveOpenFileName(int fd, const std::string& name) {
    struct stat mine {};
    if (FstatRetrying(fd, mine) < 0) return Errno(IoCall::Other);
    return RemoveNameOf(fd, mine, name);
}

namespace {

IoFailure RemoveNameOf(int fd, const struct stat& mine, const std::string& name) {
    // First moved to a name only this process uses, and looked at there: a file moved onto
    // `name` since the caller's check is then put back instead of losing its name.
    std::string priv;
    for (int tries = 0;; ++tries) {
        priv = PrivateNameBeside(name);
        if (RetryOnInterrupt([&] {
                return ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, priv.c_str(),
                                   RENAME_NOREPLACE);
            }) == 0)
            break;
        if (errno == EEXIST && tries < 16) continue;
        // A file system without RENAME_NOREPLACE: the name is removed where it stands.
        if (errno == EINVAL || errno == ENOSYS) {
            priv = name;
            break;
        }
        return Errno(IoCall::Other);
    }
    // Back to `name`, unless that has been taken again meanwhile; then the file keeps the private
    // name rather than replace another.
    const auto putBack = [&](IoFailure failure) {
        (void)RetryOnInterrupt([&] {
            return ::renameat2(AT_FDCWD, priv.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
        });
        return failure;
    };
    if (priv != name) {
        struct stat moved {};
        if (RetryOnInterrupt(
                [&] { return ::fstatat(AT_FDCWD, priv.c_str(), &moved, AT_SYMLINK_NOFOLLOW); }) < 0)
            return putBack(Errno(IoCall::Other));
        // Someone else's file.
        if (IdentityOf(moved) != IdentityOf(mine)) return putBack({EAGAIN, IoCall::Lock});
    }
    if (RetryOnInterrupt([&] { return ::unlink(priv.c_str()); }) < 0) {
        // A failed removal leaves the file where the caller found it.
        if (priv != name) return putBack(Errno(IoCall::Other));
        return Errno(IoCall::Other);
    }
    if (priv != name) return {};
    struct stat after {};
    if (FstatRetrying(fd, after) < 0) return Errno(IoCall::Other);
    // The name removed was not this file's after all (it was renamed over in between).
    if (after.st_nlink + 1 != mine.st_nlink) return {EAGAIN, IoCall::Lock};
    return {};
}

}  // namespace
