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

#include "runtime/FileIdentity.h"
#include "runtime/IoError.h"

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

    // Creates the file for writing, with a write lock, as a new file: it is made under a name
    // only this process uses (O_EXCL, so never a file that existed) and renamed onto `name` before
    // anything is written. A file that stood at `name` loses the name and keeps its content.
    // What stands there is looked at first, without opening it for writing, and refused with the
    // codes an open for writing gave: a symlink (ELOOP), a directory (EISDIR), a FIFO or device,
    // a file with more than one link or another owner (EACCES: planted), one this user may not
    // write (EACCES or EROFS), one that another process holds (EAGAIN as a lock failure, that is
    // code 32); a refused one is left as it was.
    [[nodiscard]] IoFailure Create(const std::string& name);
    // As Create, but the name must not lead to `other` (a file this process has open): if it
    // does (as a hard link, or as the target of a symlink at the other name), it is refused as
    // held by another (EAGAIN as a lock failure, code 32), whether or not the file system has
    // locks.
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

    // Of the open file, as found when it was opened.
    FileIdentity Identity() const noexcept { return identity_; }
    // Size in bytes when it was opened (0 for a created file).
    std::int64_t SizeAtOpen() const noexcept { return sizeAtOpen_; }

private:
    [[nodiscard]] IoFailure AdoptForReading(int fd);
    [[nodiscard]] IoFailure CreateUnless(const std::string& name, const FileIdentity* other);

    // On Windows the file's HANDLE, which is 32 bits wide in every process (Windows documents
    // that handles may be truncated to 32 bits and sign-extended back); -1 when closed.
    int fd_ = -1;
    bool atEnd_ = false;
    FileIdentity identity_;
    std::int64_t sizeAtOpen_ = 0;
};

// Deletes the file at `name` if it is still the file `expected` (else EACCES, nothing deleted) and
// no other process holds a lock on it (else EAGAIN as a lock failure, that is code 32; a lock
// probe that fails is reported, and nothing is deleted). The removal is RemoveOpenFileName's.
[[nodiscard]] IoFailure EraseFile(const std::string& name, const FileIdentity& expected);

// Removes `name`, which the caller has found to stand for the file open as `fd`. The name is
// first moved to one only this process uses and the file there compared with `fd`'s: a file
// moved onto `name` since the caller's check is put back and reported as EAGAIN as a lock failure
// (code 32), never removed. On a file system without RENAME_NOREPLACE the name is removed where
// it stands and `fd`'s link count checked afterwards, which reports such a file the same way but
// only once it has lost the name. What POSIX leaves open (it has no removal by descriptor): a file
// renamed onto the private name itself, in the moment between its comparison and its removal,
// loses that name unreported.
[[nodiscard]] IoFailure RemoveOpenFileName(int fd, const std::string& name);
