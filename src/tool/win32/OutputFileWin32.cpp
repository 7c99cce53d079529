// OutputFile.h on Windows: a new file beside the target, flushed, then moved over it with
// MoveFileExW; Ctrl-C or a closed console removes the temporary file.
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>

#include "runtime/IoError.h"
#include "runtime/Win32Text.h"
#include "tool/OutputFile.h"
#include "tool/TerminalText.h"
#include "tool/ToolError.h"

namespace {

constexpr wchar_t kTemporaryMark[] = L".slangquiz-file-tmp-";
// Room for the mark within the 255 characters a name may have.
constexpr std::size_t kMaxBaseLength = 200;

// Thrown while a Temporary exists, this unwinds through its destructor, which removes the
// unfinished file.
[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ToolError(CannotWrite(path, reason));
}

[[noreturn]] void FailLast(const std::string& path) {
    Fail(path, OsErrorText(static_cast<int>(::GetLastError())));
}

// The colon counts as a separator for drive-relative paths: "C:out.csv" splits into "C:" and
// "out.csv". Returns npos for a bare name.
std::wstring::size_type LastSeparator(const std::wstring& path) {
    return path.find_last_of(L"/\\:");
}

// The temporary file's name while it exists, for the console control handler (another thread).
wchar_t g_temporary[32768];
// True while the temporary file exists and still has to be removed. The handler and the destructor
// both claim it with exchange, so only one of them deletes the file.
std::atomic<bool> g_temporaryLive{false};

BOOL WINAPI RemoveTemporary(DWORD) {
    if (g_temporaryLive.exchange(false)) ::DeleteFileW(g_temporary);
    return FALSE;  // and the default handler ends the process
}

// The new file beside the target, from creation to the move. The order is: write through Handle(),
// Close(), move Path() over the target, Release(). Leaving earlier by an exception deletes the
// file. Only one may live at a time, since the name for the control handler is a single global
// buffer.
class Temporary {
public:
    Temporary(const std::string& outPath, const std::wstring& target) {
        const auto sep = LastSeparator(target);
        // Keeps the separator, so directory and name can simply be joined. The temporary file
        // shares the target's folder, and the final move is a rename there.
        const std::wstring directory = sep == std::wstring::npos ? L"" : target.substr(0, sep + 1);
        const std::wstring base = sep == std::wstring::npos ? target : target.substr(sep + 1);
        static unsigned counter = 0;
        wchar_t unique[32];
        // Process id and a running count, both in hexadecimal: process 6700 gets "1a2c-0" first,
        // then "1a2c-1".
        std::swprintf(unique, 32, L"%lx-%x", ::GetCurrentProcessId(), counter++);
        const std::wstring name = directory + base.substr(0, kMaxBaseLength) + kTemporaryMark + unique;
        if (name.size() + 1 > std::size(g_temporary)) Fail(outPath, "name too long");
        // Filled before g_temporaryLive is set, so the handler thread does not see half a name.
        std::wmemcpy(g_temporary, name.c_str(), name.size() + 1);
        path_ = name;
        ::SetConsoleCtrlHandler(RemoveTemporary, TRUE);
        // CREATE_NEW: never an existing file. Deletable while open, for the control handler.
        h_ = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) {
            // Saved first, as removing the handler may change the last error. The handler is
            // removed here because the destructor does not run when the constructor throws.
            const DWORD error = ::GetLastError();
            ::SetConsoleCtrlHandler(RemoveTemporary, FALSE);
            Fail(outPath, OsErrorText(static_cast<int>(error)));
        }
        // Set only once the file is ours; an existing file that made CREATE_NEW fail must not be
        // deleted.
        g_temporaryLive = true;
    }
    ~Temporary() {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
        if (g_temporaryLive.exchange(false)) ::DeleteFileW(path_.c_str());
        ::SetConsoleCtrlHandler(RemoveTemporary, FALSE);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    HANDLE Handle() const noexcept { return h_; }
    const std::wstring& Path() const noexcept { return path_; }
    // Returns 0 or the system's error code. The member is cleared before closing, so the
    // destructor does not close the handle again even after a failure.
    DWORD Close() noexcept {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(h) ? 0 : ::GetLastError();
    }
    // For use after the move, when the temporary name no longer belongs to this object.
    void Release() noexcept { g_temporaryLive = false; }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
};

DWORD WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit length, so one call gets at most 1 GiB: 2.5 GiB go out as 1, 1
        // and 0.5, if each call writes all it is given.
        const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : DWORD(bytes.size());
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data(), want, &n, nullptr)) return ::GetLastError();
        // A success that wrote nothing would repeat this loop forever, so it is reported as a full
        // disk.
        if (n == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(n);
    }
    return 0;
}

void WriteHandle(HANDLE h, const OutputPieces& produce, const std::string& name) {
    InBlocks(produce, [&](std::string_view bytes) {
        if (const DWORD error = WriteAll(h, bytes)) Fail(name, OsErrorText(int(error)));
    });
}

}  // namespace

std::string CannotWrite(const std::string& name, const std::string& reason) {
    return (name == "-" ? std::string("cannot write standard output")
                        : "cannot write '" + Escaped(name) + "'") +
           ": " + reason;
}

void WritePieces(int fd, const OutputPieces& produce, const std::string& name) {
    // The bytes as they are, past the C library's text mode.
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) Fail(name, OsErrorText(ERROR_INVALID_HANDLE));
    WriteHandle(h, produce, name);
}

// Every check on the target comes before the temporary file is created, so a refusal leaves the
// folder as it was. Until the move succeeds the old target keeps its contents.
void ReplaceFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    const std::wstring target = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Only a missing file is fine, as it will be created; a missing folder is a different code
        // and fails here.
        if (error != ERROR_FILE_NOT_FOUND) Fail(path, OsErrorText(int(error)));
    } else {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail(path, "is a folder");
        // A file that may not be written stays refused, as it would be when written in place.
        if (attributes & FILE_ATTRIBUTE_READONLY) Fail(path, OsErrorText(ERROR_ACCESS_DENIED));
        // Asks for attributes only and shares everything, so that programs using the target are
        // disturbed as little as possible.
        const HANDLE h = ::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) FailLast(path);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = ::GetFileInformationByHandle(h, &info);
        const DWORD type = ::GetFileType(h);
        ::CloseHandle(h);
        if (type != FILE_TYPE_DISK) Fail(path, "not a regular file but a device");
        if (known && input &&
            FileIdentity{info.dwVolumeSerialNumber,
                         std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow} ==
                input->identity) {
            Fail(path, "it is the input file '" + Escaped(input->name) + "'; nothing written");
        }
    }

    Temporary temporary(path, target);
    WriteHandle(temporary.Handle(), produce, path);
    // Flushing and closing can still report a failed write, so both come before the move, while
    // the old target is intact.
    if (!::FlushFileBuffers(temporary.Handle())) FailLast(path);
    if (const DWORD error = temporary.Close()) Fail(path, OsErrorText(int(error)));
    if (!::MoveFileExW(temporary.Path().c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        FailLast(path);
    temporary.Release();
}
