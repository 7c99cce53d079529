#pragma once
// Windows system error codes for the runtime's file operations, and how Linux errors map to them.

#include <string>

#include "runtime/Exception.h"

// The codes this program reports (the names are those of the Windows headers).
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorGenFailure = 31;
inline constexpr int kErrorSharingViolation = 32;
inline constexpr int kErrorInvalidParameter = 87;
inline constexpr int kErrorDiskFull = 112;
inline constexpr int kErrorIoDevice = 1117;

// The kind of call that failed: the same errno means different things at different calls.
enum class IoCall {
    Open,    // opening an existing file
    Create,  // creating a file: ENOENT there means the directory itself is gone
    Lock,    // taking a sharing lock: EAGAIN/EACCES mean another process holds the file
    Other,   // read, write, truncate, close, stat, unlink
};

// A failed file operation: errno and the call it came from. err == 0 means success.
struct IoFailure {
    int err = 0;
    IoCall call = IoCall::Other;
    explicit operator bool() const noexcept { return err != 0; }
};

// The Windows code for an errno value from `call`. EINTR never gets here: it is retried.
int WindowsErrorCode(int err, IoCall call) noexcept;
inline int WindowsErrorCode(IoFailure f) noexcept {
    return WindowsErrorCode(f.err, f.call);
}

// The text of an EInOutError with this code: "File not found", ..., else "I/O error CODE".
std::string IoErrorMessage(int code);

// The operating system's own text for an errno value (it follows the locale).
std::string OsErrorText(int err);

// Raises EInOutError with the mapped code. Always inlined, so that the error's Address() is the
// place of the failing step, not this helper.
[[noreturn]] __attribute__((always_inline)) inline void RaiseInOutError(IoFailure f) {
    throw EInOutError(WindowsErrorCode(f));
}
