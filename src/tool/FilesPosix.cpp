// FileBlocks.h on POSIX systems, and the writing to a file or standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "tool/FileBlocks.h"
#include "tool/Files.h"
#include "tool/Interrupted.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw ToolError(Format("cannot read '{1}': {2}", Escaped(path), std::strerror(error)));
}

// Owns one open descriptor and closes it on each way out of the reading, exceptions included;
// copying is barred so that it is not closed twice.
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

}  // namespace

std::uint64_t ReadBlocks(const std::string& path, InputFile* identity, bool limitBySize,
                         std::string& bytes, const BlockTake& take) {
    Descriptor file(RetryOnInterrupt(
        [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    if (file.Get() < 0) Fail(path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) Fail(path, errno);
    // Opening a directory for reading succeeds, so it has to be turned away here, with the reason
    // that reading it would give.
    if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw ToolError(Format("cannot read '{1}': not a regular file", Escaped(path)));
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);

    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (limitBySize && size > kMaxReadSize) TooLarge(path);
    if (identity) *identity = InputFile{path, IdentityOf(info)};
    // Only under the limit: otherwise the size may be huge (a sparse file) while the callback
    // keeps little of it.
    if (limitBySize) bytes.reserve(static_cast<std::size_t>(size));

    char block[65536];
    for (;;) {
        // A read may return less than a full block; only 0 means the end of the file.
        const ssize_t n = RetryOnInterrupt([&] { return ::read(file.Get(), block, sizeof block); });
        if (n < 0) Fail(path, errno);
        if (n == 0) break;
        // The view points into `block`, which the next read overwrites, so `take` has to copy what
        // it keeps.
        if (!take(std::string_view(block, static_cast<std::size_t>(n)))) break;
    }
    return size;
}


void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
        struct stat out {};
        // The same-file check needs an input, and a standard output that can be examined and is a
        // regular file; otherwise the writing goes ahead.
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

