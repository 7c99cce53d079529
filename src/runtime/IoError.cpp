#include "runtime/IoError.h"

#include <cerrno>
#include <cstring>

#include "runtime/Exception.h"

#ifndef _WIN32
// On Windows the codes come from GetLastError as they are (IoErrorWin32.cpp).
int WindowsErrorCode(int err, IoCall call) noexcept {
    switch (err) {
        case ENOENT:
            return call == IoCall::Create ? kErrorPathNotFound : kErrorFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kErrorPathNotFound;
        case EACCES:
            // A conflicting lock may be reported as EACCES as well as EAGAIN.
            return call == IoCall::Lock ? kErrorSharingViolation : kErrorAccessDenied;
        case EPERM:
        case EROFS:
        case EISDIR:
        // ELOOP is what O_NOFOLLOW gives for a symlink; ENXIO and ENODEV a FIFO or device.
        case ELOOP:
        case ENXIO:
        case ENODEV:
            return kErrorAccessDenied;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrorDiskFull;
        case ETXTBSY:
            return kErrorSharingViolation;
        case EIO:
            return kErrorIoDevice;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case EINVAL:
        case EOVERFLOW:
            return kErrorInvalidParameter;
        default:
            // EAGAIN and EWOULDBLOCK may be one value, so they cannot be case labels together.
            if ((err == EAGAIN || err == EWOULDBLOCK) && call == IoCall::Lock)
                return kErrorSharingViolation;
            return kErrorGenFailure;
    }
}
#endif

std::string IoErrorMessage(int code) {
    // The runtime's own texts; every other code, Windows codes included, is shown by number.
    static constexpr struct {
        int code;
        const char* text;
    } kMessages[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
    };
    for (const auto& m : kMessages)
        if (m.code == code) return m.text;
    return "I/O error " + std::to_string(code);
}

#ifndef _WIN32
std::string OsErrorText(int err) {
    return std::strerror(err);
}
#endif
