#include "runtime/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// A whole-file OFD lock; file systems that have none are used without.
IoFailure LockWholeFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    const int r = RetryOnInterrupt([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
    if (r == 0 || errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return {};
    return Errno(IoCall::Lock);
}

// A refusal of what stands at a name, as the errno a plain open would have given.
int RefusalErrno(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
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

IoFailure TextFile::Adopt(int fd, bool forWriting, const FileIdentity* notThis) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    atEnd_ = false;
    struct stat st {};
    if (::fstat(fd, &st) < 0) return Errno(IoCall::Other);
    identity_ = {st.st_dev, st.st_ino};
    sizeAtOpen_ = st.st_size;
    if (!S_ISREG(st.st_mode)) return {RefusalErrno(st), IoCall::Open};
    // Before the link count: a hard link to the file being read is that file, held open by this
    // process, and is refused as any file held by another would be, locks or not.
    if (notThis && identity_ == *notThis) return {EAGAIN, IoCall::Lock};
    // A second link or another owner means the name was planted to redirect the write elsewhere.
    if (forWriting && (st.st_nlink != 1 || st.st_uid != ::geteuid())) return {EACCES, IoCall::Open};
    if (IoFailure f = LockWholeFile(fd, forWriting ? F_WRLCK : F_RDLCK)) return f;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return Errno(IoCall::Other);
    return {};
}

IoFailure TextFile::OpenForReading(const std::string& name, Symlinks symlinks) {
    const int nofollow = symlinks == Symlinks::Refuse ? O_NOFOLLOW : 0;
    const int fd = OpenRetrying(name.c_str(), O_RDONLY | nofollow | kOpenFlags);
    if (fd < 0) return Errno(IoCall::Open);
    return Adopt(fd, false, nullptr);
}

IoFailure TextFile::Create(const std::string& name) {
    return CreateUnless(name, nullptr);
}

IoFailure TextFile::Create(const std::string& name, const FileIdentity& other) {
    return CreateUnless(name, &other);
}

IoFailure TextFile::CreateUnless(const std::string& name, const FileIdentity* other) {
    // No O_TRUNC: the file is emptied only once the write lock shows nobody else is using it.
    const int fd = OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | kOpenFlags, 0600);
    if (fd < 0) return Errno(IoCall::Create);
    if (IoFailure f = Adopt(fd, true, other)) return f;
    if (RetryOnInterrupt([&] { return ::ftruncate(fd_, 0); }) < 0) return Errno(IoCall::Other);
    sizeAtOpen_ = 0;
    return {};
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

IoFailure TextFile::ReadText(char* buffer, std::size_t capacity, std::size_t& got) {
    if (IoFailure f = Read(buffer, capacity, got)) return f;
    if (const void* eof = std::memchr(buffer, 26, got)) {
        got = static_cast<std::size_t>(static_cast<const char*>(eof) - buffer);
        atEnd_ = true;
    }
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

IoFailure EraseFile(const std::string& name, const FileIdentity& expected) {
    // Opened (never followed) only to prove what the name stands for and to look for locks.
    const int fd = OpenRetrying(name.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
    if (fd < 0) return Errno(IoCall::Open);
    struct stat st {};
    IoFailure failure;
    if (::fstat(fd, &st) < 0) {
        failure = Errno(IoCall::Other);
    } else if (FileIdentity{st.st_dev, st.st_ino} != expected) {
        failure = {EACCES, IoCall::Open};
    } else {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
            failure = {EAGAIN, IoCall::Lock};
        else
            failure = RemoveOpenFileName(fd, name);
    }
    ::close(fd);
    return failure;
}

IoFailure RemoveOpenFileName(int fd, const std::string& name) {
    struct stat before {};
    if (::fstat(fd, &before) < 0) return Errno(IoCall::Other);
    if (::unlink(name.c_str()) < 0) return Errno(IoCall::Other);
    struct stat after {};
    if (::fstat(fd, &after) < 0) return Errno(IoCall::Other);
    if (after.st_nlink + 1 != before.st_nlink) return {EAGAIN, IoCall::Lock};
    return {};
}
