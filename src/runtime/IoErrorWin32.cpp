// The Windows side of IoError.h: a failure already holds the system's own error code.
#include <windows.h>

#include "runtime/IoError.h"
#include "runtime/Win32Text.h"

int WindowsErrorCode(int err, IoCall) noexcept {
    return err;
}

std::string OsErrorText(int err) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(err), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 || !text) return "System error " + std::to_string(err);
    std::wstring wide(text, n);
    ::LocalFree(text);
    // The system's texts end in ".\r\n"; the message they go into adds its own full stop.
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                             wide.back() == L'.'))
        wide.pop_back();
    return Utf8FromWide(wide);
}
