#pragma once
// System calls that a signal can interrupt (on NFS or FUSE open, fsync and close can too): open
// and fsync are retried with RetryOnInterrupt; close is not, but taken as done.

#include <unistd.h>

#include <cerrno>

#include "runtime/Retry.h"

// close(), never retried: Linux has released the descriptor even when close() reports EINTR (a
// retry could close a descriptor opened meanwhile), and no data is lost that fsync() did not
// already report. 0 on success or EINTR, else errno.
inline int CloseDescriptor(int fd) noexcept {
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return errno;
}
