/*
 * Asks the system for a file's device and inode numbers, by descriptor or by path, repeating a
 * call that a signal interrupts.
 */
#include "runtime/FileIdentity.h"

#include "runtime/Retry.h"

std::optional<FileIdentity> IdentityOfFile(int fd) noexcept {
    struct stat st {};
    if (RetryOnInterrupt([&] { return ::fstat(fd, &st); }) < 0) return std::nullopt;
    return IdentityOf(st);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) noexcept {
    struct stat st {};
    if (RetryOnInterrupt([&] { return ::stat(path.c_str(), &st); }) < 0) return std::nullopt;
    return IdentityOf(st);
}
