// Files.h on Windows: the same limits and messages, with the system's texts for its codes.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "runtime/IoError.h"
#include "runtime/Win32Text.h"
#include "tool/Files.h"
#include "tool/ToolError.h"

namespace {

// As on Linux: four times what the program's line store takes.
constexpr std::uint64_t kMaxReadSize = std::uint64_t{256} << 20;

[[noreturn]] void TooLarge(const std::string& path) {
    throw ToolError("cannot read '" + path + "': larger than " + std::to_string(kMaxReadSize) +
                    " bytes");
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError("cannot read '" + path + "': " + reason);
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

}  // namespace

std::string ReadWholeFile(const std::string& path, InputFile* identity) {
    const std::wstring wide = WideFromUtf8(path);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) Fail(path, OsErrorText(int(::GetLastError())));
    // A pipe or device could block or never end.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) Fail(path, "not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info))
        Fail(path, OsErrorText(int(::GetLastError())));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, "is a folder");
    const std::uint64_t size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    if (size > kMaxReadSize) TooLarge(path);
    if (identity) {
        *identity = InputFile{path, info.dwVolumeSerialNumber,
                              std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
    }

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    static char block[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.Get(), block, sizeof block, &n, nullptr)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            Fail(path, OsErrorText(int(::GetLastError())));
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + n > kMaxReadSize) TooLarge(path);
        bytes.append(block, n);
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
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
