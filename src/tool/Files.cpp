#include "tool/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tool/ToolError.h"

namespace {

// Four times what the program's line store takes: a larger file is no question file (and a sparse
// one could claim terabytes), so it is refused before anything is allocated for it.
constexpr std::uint64_t kMaxReadSize = std::uint64_t{256} << 20;

[[noreturn]] void TooLarge(const std::string& path) {
    throw ToolError("cannot read '" + path + "': larger than " + std::to_string(kMaxReadSize) +
                    " bytes");
}

[[noreturn]] void Fail(const char* verb, const std::string& path, int error) {
    throw ToolError(std::string("cannot ") + verb + " '" + path + "': " + std::strerror(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const noexcept { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path, InputFile* identity) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) Fail("read", path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) Fail("read", path, errno);
    if (S_ISDIR(info.st_mode)) Fail("read", path, EISDIR);
    if (!S_ISREG(info.st_mode)) throw ToolError("cannot read '" + path + "': not a regular file");
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);

    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadSize) TooLarge(path);
    if (identity) *identity = InputFile{path, info.st_dev, info.st_ino};

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", path, errno);
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadSize) TooLarge(path);
        bytes.append(block, static_cast<std::size_t>(n));
    }
    return bytes;
}

void WriteWholeFile(const std::string& path, const OutputPieces& produce, const InputFile* input) {
    if (path == "-") {
        WritePieces(STDOUT_FILENO, produce, "-");
        return;
    }
    ReplaceFile(path, produce, input);
}

void WriteWholeFile(const std::string& path, std::string_view bytes, const InputFile* input) {
    WriteWholeFile(
        path, [bytes](const auto& put) { put(bytes); }, input);
}
