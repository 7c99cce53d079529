// FileBlocks.h on Windows, with the system's texts for its codes, and the writing to a file or
// standard output.
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "runtime/IoError.h"
#include "runtime/Win32Text.h"
#include "tool/FileBlocks.h"
#include "tool/Files.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError(Format("cannot read '{1}': {2}", Escaped(path), reason));
}

[[noreturn]] void FailLast(const std::string& path) {
    Fail(path, OsErrorText(static_cast<int>(::GetLastError())));
}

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

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

}  // namespace

std::uint64_t ReadBlocks(const std::string& path, InputFile* identity, bool limitBySize,
                         std::string& bytes, const BlockTake& take) {
    const std::wstring wide = WideFromUtf8(path);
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
    if (limitBySize && size > kMaxReadSize) TooLarge(path);
    if (identity) *identity = InputFile{path, IdentityOf(info)};
    if (limitBySize) bytes.reserve(static_cast<std::size_t>(size));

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
    return size;
}

void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
        const HANDLE out = reinterpret_cast<HANDLE>(::_get_osfhandle(1));
        BY_HANDLE_FILE_INFORMATION info{};
        if (input && ::GetFileType(out) == FILE_TYPE_DISK &&
            ::GetFileInformationByHandle(out, &info) && IdentityOf(info) == input->identity) {
            throw ToolError(CannotWrite(
                "-", Format("it is the input file '{1}'; nothing written", Escaped(input->name))));
        }
        std::fflush(stdout);
        WritePieces(1, produce, "-");
        return;
    }
    ReplaceFile(path, produce, input);
}
