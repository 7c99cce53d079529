#pragma once
// Which file a name or a descriptor stands for: its device and inode number. Two names lead to
// the same file exactly when both numbers agree; the inode alone repeats across file systems.

#ifdef _WIN32
#include <cstdint>

// On Windows: the volume serial number and the file index, as GetFileInformationByHandle gives.
struct FileIdentity {
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
#else
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

inline FileIdentity IdentityOf(const struct stat& st) noexcept {
    return {st.st_dev, st.st_ino};
}

// The identity of the open file `fd`; nothing when fstat fails (errno tells why).
std::optional<FileIdentity> IdentityOfFile(int fd) noexcept;
// The identity of the file at `path`, symlinks followed; nothing when stat fails (errno).
std::optional<FileIdentity> IdentityOfPath(const std::string& path) noexcept;
#endif
