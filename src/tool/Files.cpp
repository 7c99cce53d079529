/*
 * Reads regular files into memory and writes results to a file or to standard output. Both readers
 * go through ReadBlocks, which opens and checks the file and then hands each block to a callback;
 * the callback decides what is kept, holds the kept bytes to the size limit and can end the
 * reading early. Read failures leave as ToolError with the path escaped. Writing goes straight to
 * the descriptor of standard output for the path "-" and through ReplaceFile for any other, with
 * the input file passed along so that it is not overwritten.
 */
#include "tool/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "tool/Interrupted.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

[[noreturn]] void TooLarge(const std::string& path) {
    throw ToolError(
        Format("cannot read '{1}': larger than {2} bytes", Escaped(path), kMaxReadSize));
}

[[noreturn]] void TooLargeBeforeEnd(const std::string& path) {
    throw ToolError(
        Format("cannot read '{1}': larger than {2} bytes before its first stored byte "
               "26, where the program stops reading",
               Escaped(path), kMaxReadSize));
}

// `error` is taken by value at the call, so whatever Escaped or Format do to errno does not change
// the reason reported.
[[noreturn]] void Fail(const std::string& path, int error) {
    throw ToolError(Format("cannot read '{1}': {2}", Escaped(path), std::strerror(error)));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) CloseDescriptor(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return fd_; }

private:
    int fd_;
};

// Reads the regular file at `path` block by block into `bytes`: `take(block)` appends what it
// keeps of each and returns false to stop. With `limitBySize` a file larger than the limit is
// refused before it is read. Returns the file's size.
template <typename Take>
std::uint64_t ReadBlocks(const std::string& path, InputFile* identity, bool limitBySize,
                         std::string& bytes, const Take& take) {
    // O_NONBLOCK lets the open of a FIFO with no writer return at once, so that the type check
    // below can refuse it; the flag is cleared again before reading.
    Descriptor file(RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    if (file.Get() < 0) Fail(path, errno);
    struct stat info {};
    // Asks the open descriptor, not the path, so that type, size and identity belong to the very
    // file that is read, even if the path is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0) Fail(path, errno);
    if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw ToolError(Format("cannot read '{1}': not a regular file", Escaped(path)));
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);

    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (limitBySize && size > kMaxReadSize) TooLarge(path);
    if (identity) *identity = InputFile{path, IdentityOf(info)};
    if (limitBySize) bytes.reserve(static_cast<std::size_t>(size));

    char block[65536];
    for (;;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::read(file.Get(), block, sizeof block); });
        if (n < 0) Fail(path, errno);
        if (n == 0) break;
        if (!take(std::string_view(block, static_cast<std::size_t>(n)))) break;
    }
    return size;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, InputFile* identity) {
    std::string bytes;
    ReadBlocks(path, identity, true, bytes, [&](std::string_view block) {
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + block.size() > kMaxReadSize) TooLarge(path);
        bytes += block;
        return true;
    });
    return bytes;
}

StoredFile ReadStoredFile(const std::string& path, InputFile* identity) {
    StoredFile stored;
    // No limit by size here: a file of any length is accepted if its first end byte comes early
    // enough.
    stored.size = ReadBlocks(path, identity, false, stored.bytes, [&](std::string_view block) {
        const std::size_t end = block.find(kStoredEnd);
        const std::size_t before = end == std::string_view::npos ? block.size() : end;
        if (stored.bytes.size() + before > kMaxReadSize) TooLargeBeforeEnd(path);
        // The end byte itself is kept: found at offset 100 of a block, it makes 101 bytes, and the
        // reading stops.
        stored.bytes += block.substr(0, end == std::string_view::npos ? before : before + 1);
        return end == std::string_view::npos;
    });
    // A file that grows while it is read is larger than it said.
    if (stored.size < stored.bytes.size()) stored.size = stored.bytes.size();
    return stored;
}

void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
        struct stat out {};
        // Compared by identity, not by name, since a redirection can lead standard output to the
        // input file; a pipe or terminal is no regular file and passes.
        if (input && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
            IdentityOf(out) == input->identity) {
            throw ToolError(CannotWrite(
                "-", Format("it is the input file '{1}'; nothing written", Escaped(input->name))));
        }
        // Whatever the streams hold goes first.
        std::cout.flush();
        WritePieces(STDOUT_FILENO, produce, "-");
        return;
    }
    ReplaceFile(path, produce, input);
}

void WriteWholeFile(const std::string& path, std::string_view bytes, const InputFile* input) {
    WriteWholeFile(
        path, [bytes](const auto& put) { put(bytes); }, input);
}
