#pragma once
// The runtime's text files, named relative to the current directory.
//
// Linux has no share modes; "others may read but not write" is an advisory open-file-description
// lock over the whole file (a read lock on a file opened for reading, a write lock on a created
// one). A file system without such locks is used without them. Every call returns an IoFailure
// (errno and the kind of call; see IoError.h), empty on success; EINTR is always retried.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/IoError.h"

#ifdef _WIN32
// Which file a name stood for: volume serial number and file index.
struct FileIdentity {
    std::uint32_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
#else
// Which file a name stood for: device and inode number.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
#endif

class TextFile {
public:
    // Reads and writes are done in blocks of this many bytes; the rules stay those of single bytes.
    static constexpr std::size_t kBlockSize = 64 * 1024;

    enum class Symlinks { Follow, Refuse };

    TextFile() = default;
    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&& other) noexcept;
    // Closes a file still open without checking: only failing steps leave one open.
    ~TextFile();

    // Opens an existing regular file for reading, with a read lock. Anything else at the name (a
    // FIFO, a device, a directory) is refused with EACCES or EISDIR before it could block or
    // stream; with Symlinks::Refuse a symlink is refused with ELOOP.
    [[nodiscard]] IoFailure OpenForReading(const std::string& name, Symlinks symlinks);

    // Creates the file, or empties an existing one, for writing, with a write lock. It is emptied
    // only once the lock is held, so a file that another process is writing stays intact. A
    // symlink, a FIFO, a file with more than one link or another owner is refused (ELOOP, ENXIO or
    // EACCES) and left untouched.
    [[nodiscard]] IoFailure Create(const std::string& name);
    // As Create, but the file must not be `other` (a file this process has open): if the name
    // leads to it (through a symlink or as a hard link), it is refused as held by another (EAGAIN
    // as a lock failure, that is code 32) before anything is emptied, whether or not the file
    // system has locks.
    [[nodiscard]] IoFailure Create(const std::string& name, const FileIdentity& other);

    // The next bytes of a text file: at most `capacity`, ending before the first byte 26 (Ctrl-Z),
    // which puts the file at its end. `got` is 0 exactly when the file is at its end.
    [[nodiscard]] IoFailure ReadText(char* buffer, std::size_t capacity, std::size_t& got);
    // The next bytes as they are, byte 26 included; `got` is 0 at the end of the file.
    [[nodiscard]] IoFailure Read(char* buffer, std::size_t capacity, std::size_t& got);
    // All `size` bytes, or the error that stopped them (the bytes before it are written).
    [[nodiscard]] IoFailure Write(const char* data, std::size_t size);
    // Closing can be where a full disk shows; the file is closed either way.
    [[nodiscard]] IoFailure Close();

    bool IsOpen() const noexcept { return fd_ >= 0; }
    // Of the open file, as found when it was opened.
    FileIdentity Identity() const noexcept { return identity_; }
    // Size in bytes when it was opened (0 for a created file).
    std::int64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }

private:
    [[nodiscard]] IoFailure Adopt(int fd, bool forWriting, const FileIdentity* notThis);
    [[nodiscard]] IoFailure CreateUnless(const std::string& name, const FileIdentity* other);

    // On Windows the file's HANDLE, which is 32 bits wide in every process (Windows documents
    // that handles may be truncated to 32 bits and sign-extended back); -1 when closed.
    int fd_ = -1;
    bool atEnd_ = false;
    FileIdentity identity_;
    std::int64_t sizeAtOpen_ = 0;
};

// Deletes the file at `name` if it is still the file `expected` (else EACCES, nothing deleted) and
// no other process holds a lock on it (else EAGAIN as a lock failure, that is code 32). The
// removal itself is checked as RemoveOpenFileName does.
[[nodiscard]] IoFailure EraseFile(const std::string& name, const FileIdentity& expected);

// Removes `name`, which the caller has found to stand for the file open as `fd`, and then checks
// through `fd` that this file lost a link. If it did not, the name was given to another file
// between the check and the removal (a rename), and that file lost the name instead: reported as
// EAGAIN as a lock failure (code 32), never as success.
[[nodiscard]] IoFailure RemoveOpenFileName(int fd, const std::string& name);
