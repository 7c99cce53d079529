// Files.h on Windows: the same limits and messages, with the system's texts for its codes.
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "runtime/IoError.h"
#include "runtime/Win32Text.h"
#include "tool/Files.h"
#include "tool/TerminalText.h"
#include "tool/ToolError.h"

namespace {

// `where` follows the size in the message, for a limit that counts only part of the file.
[[noreturn]] void TooLarge(const std::string& path, const char* where = "") {
    throw ToolError("cannot read '" + Escaped(path) + "': larger than " +
                    std::to_string(kMaxReadSize) + " bytes" + where);
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError("cannot read '" + Escaped(path) + "': " + reason);
}

// Call it straight after the failed system call: another call in between could replace the error
// code.
[[noreturn]] void FailLast(const std::string& path) {
    Fail(path, OsErrorText(static_cast<int>(::GetLastError())));
}

// Owns one file handle and closes it on every way out, exceptions included. It cannot be copied,
// because two owners would close the same handle twice. INVALID_HANDLE_VALUE may be wrapped and is
// not closed, so a failed open can be tested after construction.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const noexcept { return h_; }

private:
    HANDLE h_;
};

// Volume serial number and file index together tell whether two handles mean the same file,
// whatever paths opened them. The high half is widened before the shift: high 1 and low 2 give
// 0x100000002.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// As the Linux ReadBlocks: `take(block)` appends what it keeps and returns false to stop.
template <typename Take>
std::uint64_t ReadBlocks(const std::string& path, InputFile* identity, bool limitBySize,
                         std::string& bytes, const Take& take) {
    const std::wstring wide = WideFromUtf8(path);
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened at all, so that it reaches the attribute
    // test below and gets its own message.
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) FailLast(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) {
        // A pipe or device has no such information; it could block or never end.
        if (::GetFileType(file.Get()) != FILE_TYPE_DISK) Fail(path, "not a regular file");
        FailLast(path);
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, "is a folder");
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) Fail(path, "not a regular file");
    const std::uint64_t size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    // Refuses a large file before reading any of it. Without limitBySize the size is not judged
    // here and `take` has to keep the limit.
    if (limitBySize && size > kMaxReadSize) TooLarge(path);
    if (identity) *identity = InputFile{path, IdentityOf(info)};
    if (limitBySize) bytes.reserve(static_cast<std::size_t>(size));

    // Static to keep 64 KiB off the stack. Each read overwrites it, so `take` must copy what it
    // wants to keep.
    static char block[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.Get(), block, sizeof block, &n, nullptr)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            FailLast(path);
        }
        if (n == 0) break;
        if (!take(std::string_view(block, n))) break;
    }
    // The size as it was at opening; the bytes read may differ if the file changed meanwhile.
    return size;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, InputFile* identity) {
    std::string bytes;
    ReadBlocks(path, identity, true, bytes, [&](std::string_view block) {
        // Checked again per block, because the file can grow after its size was taken.
        if (bytes.size() + block.size() > kMaxReadSize) TooLarge(path);
        bytes += block;
        return true;
    });
    return bytes;
}

// The size of the file is no obstacle here: only the bytes before the first end byte count against
// the limit, and reading stops at that byte.
StoredFile ReadStoredFile(const std::string& path, InputFile* identity) {
    StoredFile stored;
    stored.size = ReadBlocks(path, identity, false, stored.bytes, [&](std::string_view block) {
        const std::size_t end = block.find(kStoredEnd);
        const std::size_t before = end == std::string_view::npos ? block.size() : end;
        if (stored.bytes.size() + before > kMaxReadSize)
            TooLarge(path, " before its first stored byte 26, where the program stops reading");
        // The end byte itself is kept: found at index 3 of a block, it makes `before` 3 and
        // appends 4 bytes. Without one the whole block is appended and reading goes on.
        stored.bytes += block.substr(0, end == std::string_view::npos ? before : before + 1);
        return end == std::string_view::npos;
    });
    // A file that grew while being read could otherwise report fewer bytes than were kept.
    if (stored.size < stored.bytes.size()) stored.size = stored.bytes.size();
    return stored;
}

void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
        const HANDLE out = reinterpret_cast<HANDLE>(::_get_osfhandle(1));
        BY_HANDLE_FILE_INFORMATION info{};
        // Standard output may be redirected to the input file, so identities are compared before
        // the first byte is written. A pipe or console skips the test.
        if (input && ::GetFileType(out) == FILE_TYPE_DISK &&
            ::GetFileInformationByHandle(out, &info) && IdentityOf(info) == input->identity) {
            throw ToolError(CannotWrite(
                "-", "it is the input file '" + Escaped(input->name) + "'; nothing written"));
        }
        // WritePieces goes to the system handle directly, so text still buffered in stdout has to
        // leave first to keep its place.
        std::fflush(stdout);
        WritePieces(1, produce, "-");
        return;
    }
    ReplaceFile(path, produce, input);
}

void WriteWholeFile(const std::string& path, std::string_view bytes, const InputFile* input) {
    WriteWholeFile(
        path, [bytes](const auto& put) { put(bytes); }, input);
}
