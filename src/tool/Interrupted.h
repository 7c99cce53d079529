#pragma once
// System calls that a signal can interrupt (on NFS or FUSE open, fsync and close can too).

#include <unistd.h>

#include <cerrno>

// Calls `call` again for as long as it fails with EINTR; returns its last result.
template <typename Call>
auto RetryInterrupted(const Call& call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}

// close(), which is never retried: Linux has released the descriptor even when close() reports
// EINTR (a retry could close a descriptor opened meanwhile), and no data is lost that fsync() did
// not already report. 0 on success or EINTR, else errno.
inline int CloseDescriptor(int fd) noexcept {
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}
