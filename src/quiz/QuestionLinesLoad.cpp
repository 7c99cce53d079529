// QuestionLines::LoadFile: the file side of the line store.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "runtime/IoError.h"

namespace {

// The path as the error message shows it: the current directory joined with a relative name.
// Once the current directory has been deleted it has no name, and the relative name is shown.
std::string FullPath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd) return path;
    std::string full = cwd.get();
    if (full.back() != '/') full += '/';
    return full + path;
}

std::string OpenErrorMessage(const std::string& path, int err) {
    return "Cannot open file \"" + FullPath(path) + "\". " + OsErrorText(err);
}

}  // namespace

void QuestionLines::LoadFile(const std::string& path) {
    Load(path, nullptr);
}

void QuestionLines::LoadFile(const std::string& path, const FileIdentity& expected) {
    Load(path, &expected);
}

void QuestionLines::Load(const std::string& path, const FileIdentity* expected) {
    TextFile file;
    const auto symlinks = expected ? TextFile::Symlinks::Refuse : TextFile::Symlinks::Follow;
    if (IoFailure f = file.OpenForReading(path, symlinks))
        throw EFOpenError(OpenErrorMessage(path, f.err));
    if (expected && file.Identity() != *expected) throw EFOpenError(OpenErrorMessage(path, EACCES));
    // Checked before reading, so that a huge (or sparse) file costs nothing.
    const auto size = static_cast<std::uint64_t>(file.SizeAtOpen());
    if (size > kCapacity) throw EInvalidOperation(kMemoCapacityMessage);

    // One byte more than the size, so that a file still growing is noticed and read on.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > kCapacity) throw EInvalidOperation(kMemoCapacityMessage);
            text.resize(std::min(used + TextFile::kBlockSize, kCapacity + 1));
        }
        std::size_t got = 0;
        // A read error after a good open is still a file this store could not open for its text.
        if (IoFailure f = file.Read(text.data() + used, text.size() - used, got))
            throw EFOpenError(OpenErrorMessage(path, f.err));
        if (got == 0) break;
        used += got;
    }
    // A file opened only for reading loses nothing when its close fails.
    (void)file.Close();
    text.resize(used);
    Assign(std::move(text));
}
