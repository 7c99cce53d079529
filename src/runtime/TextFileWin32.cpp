// The runtime's text files on Windows: the sharing rules are the system's own share modes, and
// every failure carries the code GetLastError gave, unmapped.
#include <windows.h>

#include <cstdint>
#include <utility>

#include "runtime/TextFile.h"
#include "runtime/Win32Text.h"

namespace {

HANDLE AsHandle(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

// Windows keeps only the low 32 bits of a handle significant, so the value fits an int.
int AsFd(HANDLE h) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(h));
}

IoFailure LastError(IoCall call) {
    DWORD code = ::GetLastError();
    // A failing call that sets no code must still fail.
    if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;
    return {static_cast<int>(code), call};
}

IoFailure Code(DWORD code, IoCall call) {
    return {static_cast<int>(code), call};
}

HANDLE OpenName(const std::string& name, DWORD access, DWORD share, DWORD disposition,
                DWORD flags) {
    const std::wstring wide = WideFromUtf8(name);
    return ::CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

}  // namespace

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      atEnd_(other.atEnd_),
      identity_(other.identity_),
      sizeAtOpen_(other.sizeAtOpen_) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::CloseHandle(AsHandle(fd_));
        fd_ = std::exchange(other.fd_, -1);
        atEnd_ = other.atEnd_;
        identity_ = other.identity_;
        sizeAtOpen_ = other.sizeAtOpen_;
    }
    return *this;
}

TextFile::~TextFile() {
    if (fd_ >= 0) ::CloseHandle(AsHandle(fd_));
}

namespace {

// Checks the file just opened as `h`: a plain file (no pipe, device, folder or link), not
// `notThis`, and for writing neither read-only nor reached through a second link. Gives its
// identity and size.
IoFailure Examine(HANDLE h, bool forWriting, const FileIdentity* notThis, FileIdentity& identity,
                  std::int64_t& size) {
    // A pipe, console or device where a file is expected could block or never end.
    if (::GetFileType(h) != FILE_TYPE_DISK) return Code(ERROR_ACCESS_DENIED, IoCall::Open);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return LastError(IoCall::Other);
    identity = {info.dwVolumeSerialNumber,
                 static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    size = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 |
                                            info.nFileSizeLow);
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return Code(ERROR_ACCESS_DENIED, IoCall::Open);
    // The file being read, reached through a second name, is a file held by another.
    if (notThis && identity == *notThis) return Code(ERROR_SHARING_VIOLATION, IoCall::Lock);
    // CreateFile refuses this itself, except under Wine run by a user whom file permissions do
    // not stop: the read-only attribute holds for every user on Windows.
    if (forWriting && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        return Code(ERROR_ACCESS_DENIED, IoCall::Open);
    // A second link means the name was planted to redirect the write to another file.
    if (forWriting && info.nNumberOfLinks != 1) return Code(ERROR_ACCESS_DENIED, IoCall::Open);
    return {};
}

}  // namespace

IoFailure TextFile::AdoptForReading(int fd) {
    if (fd_ >= 0) ::CloseHandle(AsHandle(fd_));
    fd_ = fd;
    atEnd_ = false;
    return Examine(AsHandle(fd), false, nullptr, identity_, sizeAtOpen_);
}

IoFailure TextFile::OpenForReading(const std::string& name, Symlinks symlinks) {
    const DWORD flags = symlinks == Symlinks::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    const HANDLE h = OpenName(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, flags);
    if (h == INVALID_HANDLE_VALUE) return LastError(IoCall::Open);
    // Without FILE_FLAG_OPEN_REPARSE_POINT a link is followed, and the file it leads to is seen.
    return AdoptForReading(AsFd(h));
}

IoFailure TextFile::Create(const std::string& name) {
    return CreateUnless(name, nullptr);
}

IoFailure TextFile::Create(const std::string& name, const FileIdentity& other) {
    return CreateUnless(name, &other);
}

IoFailure TextFile::CreateUnless(const std::string& name, const FileIdentity* other) {
    // Not CREATE_ALWAYS: the file is emptied only once it is known to be the plain file it seems,
    // and a symlink at the name is opened as itself, never followed.
    const HANDLE h = OpenName(name, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS,
                              FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) return LastError(IoCall::Create);
    if (fd_ >= 0) ::CloseHandle(AsHandle(fd_));
    fd_ = AsFd(h);
    atEnd_ = false;
    if (IoFailure f = Examine(h, true, other, identity_, sizeAtOpen_)) return f;
    if (!::SetEndOfFile(h)) return LastError(IoCall::Other);
    sizeAtOpen_ = 0;
    return {};
}

IoFailure TextFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (atEnd_) return {};
    const DWORD want = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    DWORD n = 0;
    if (!::ReadFile(AsHandle(fd_), buffer, want, &n, nullptr)) {
        if (::GetLastError() != ERROR_HANDLE_EOF) return LastError(IoCall::Other);
        n = 0;
    }
    if (n == 0) atEnd_ = true;
    got = n;
    return {};
}

IoFailure TextFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(AsHandle(fd_), data, want, &n, nullptr)) return LastError(IoCall::Other);
        if (n == 0) return Code(ERROR_DISK_FULL, IoCall::Other);
        data += n;
        size -= n;
    }
    return {};
}

IoFailure TextFile::Close() {
    const int fd = std::exchange(fd_, -1);
    if (!::CloseHandle(AsHandle(fd))) return LastError(IoCall::Other);
    return {};
}

IoFailure EraseFile(const std::string& name, const FileIdentity& expected) {
    // No sharing at all: a file another process still has open cannot be deleted (code 32).
    const HANDLE h = OpenName(name, DELETE | FILE_READ_ATTRIBUTES, 0, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) return LastError(IoCall::Open);
    IoFailure failure;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        failure = LastError(IoCall::Other);
    } else if (FileIdentity{info.dwVolumeSerialNumber,
                            static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 |
                                info.nFileIndexLow} != expected) {
        failure = Code(ERROR_ACCESS_DENIED, IoCall::Open);
    } else {
        failure = RemoveOpenFileName(AsFd(h), name);
    }
    ::CloseHandle(h);
    return failure;
}

IoFailure RemoveOpenFileName(int fd, const std::string&) {
    // The file open as `fd` is deleted, whatever its name stands for now; it goes once the last
    // handle to it is closed. The handle must have been opened with DELETE access.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(AsHandle(fd), FileDispositionInfo, &disposition,
                                      sizeof disposition))
        return LastError(IoCall::Other);
    return {};
}
