// The file side of the load: DecodeQuestionFile on real files in a private directory, with what
// the first input byte sets up at the copy's name (nothing, a left-over copy, a symlink or a hard
// link between Data.txt and the copy's name, a directory) and the rest as Data.txt. Whatever the
// outcome: Data.txt keeps its bytes, only the program's own errors come out, and a success leaves
// the lines of the plain text, no copy and no private file behind.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "support/Texts.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "file_fuzzer: %s\n", what);
        std::abort();
    }
}

void WriteWhole(const char* name, std::string_view bytes) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "cannot write a set-up file");
    Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "short write of a set-up file");
    ::close(fd);
}

std::string ReadWhole(const char* name) {
    std::string bytes;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// Every entry of the current directory but "." and "..", removed (a directory at the copy's name
// included); returns their names.
std::vector<std::string> EmptyTheDirectory() {
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    Check(dir != nullptr, "cannot list the directory");
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names)
        if (::unlink(name.c_str()) != 0) ::rmdir(name.c_str());
    return names;
}

// A private directory for each input, current only while the input runs, so that libFuzzer
// writes what it finds where it was started and nothing is left behind.
class PrivateDirectory {
public:
    PrivateDirectory() : home_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        Check(home_ >= 0, "cannot open the starting directory");
    }
    void Enter() {
        path_ = (std::filesystem::temp_directory_path() / "file_fuzzer-XXXXXX").string();
        Check(::mkdtemp(path_.data()) != nullptr, "cannot make a private directory");
        Check(::chdir(path_.c_str()) == 0, "cannot enter the private directory");
    }
    // Back where the run started; the directory, emptied before, is removed.
    void Leave() {
        Check(::fchdir(home_) == 0, "cannot go back");
        Check(::rmdir(path_.c_str()) == 0, "cannot remove the private directory");
    }

private:
    int home_;
    std::string path_;
};

enum class AtTheCopysName { Nothing, LeftOver, DataIsSymlinkToIt, DataIsHardLinkToIt, Directory };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PrivateDirectory directory;
    if (size == 0) return 0;
    const auto setUp = static_cast<AtTheCopysName>(data[0] % 5);
    const std::string_view stored(reinterpret_cast<const char*>(data) + 1, size - 1);
    directory.Enter();

    switch (setUp) {
        case AtTheCopysName::Nothing:
            WriteWhole(kQuestionFileName, stored);
            break;
        case AtTheCopysName::LeftOver:
            WriteWhole(kQuestionFileName, stored);
            WriteWhole(kDecodedFileName, "left over\r\nfrom before");
            break;
        case AtTheCopysName::DataIsSymlinkToIt:
            WriteWhole(kDecodedFileName, stored);
            Check(::symlink(kDecodedFileName, kQuestionFileName) == 0, "cannot make the symlink");
            break;
        case AtTheCopysName::DataIsHardLinkToIt:
            WriteWhole(kDecodedFileName, stored);
            Check(::link(kDecodedFileName, kQuestionFileName) == 0, "cannot make the hard link");
            break;
        case AtTheCopysName::Directory:
            WriteWhole(kQuestionFileName, stored);
            Check(::mkdir(kDecodedFileName, 0700) == 0, "cannot make the directory");
            break;
    }

    QuestionLines lines;
    bool succeeded = false;
    int code = 0;
    try {
        DecodeQuestionFile(lines);
        succeeded = true;
    } catch (const EInOutError& e) {
        code = e.ErrorCode();
    } catch (const EFOpenError&) {
    } catch (const EInvalidOperation&) {
    }
    // Any other exception escapes and is reported by libFuzzer.

    // Removed first, so that a failed check leaves nothing behind in the private directory.
    const std::string storedAfter = ReadWhole(kQuestionFileName);
    const std::vector<std::string> left = EmptyTheDirectory();
    directory.Leave();

    Check(storedAfter == stored, "Data.txt changed");
    const bool linked =
        setUp == AtTheCopysName::DataIsSymlinkToIt || setUp == AtTheCopysName::DataIsHardLinkToIt;
    // Reading the copy's name through Data.txt: creating the copy must refuse it as held.
    if (linked) Check(!succeeded && code == 32, "a link to the copy's name was not refused");
    if (setUp == AtTheCopysName::Directory) Check(!succeeded && code == 5, "a directory taken");
    // Within the capacity and with nothing in the way, the decode cannot fail.
    if (setUp == AtTheCopysName::Nothing || setUp == AtTheCopysName::LeftOver)
        Check(succeeded, "a plain decode failed");
    if (succeeded) {
        const std::string plain = DecodeBytes(stored);
        const std::vector<std::string_view> expected = SplitLines(plain);
        Check(lines.LineCount() == static_cast<std::int32_t>(expected.size()), "line count");
        for (std::size_t i = 0; i < expected.size(); ++i)
            Check(lines.LineAt(static_cast<std::int32_t>(i)) ==
                      expected[i].substr(0, QuestionLines::kMaxLineLength),
                  "a line");
    }
    for (const std::string& name : left) {
        const bool expectedThere =
            name == kQuestionFileName || (name == kDecodedFileName && (!succeeded || linked));
        Check(expectedThere, "a file left behind");
    }
    return 0;
}
