#include "runtime/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/Faults.h"

using faults::Exists;
using faults::ReadFile;
using faults::WriteFile;

namespace {

class TextFileTest : public ::testing::Test {
protected:
    // Reads `name` to its end with ReadText, in reads of `chunk` bytes.
    static std::string ReadAllText(const std::string& name, std::size_t chunk) {
        TextFile file;
        EXPECT_FALSE(file.OpenForReading(name, TextFile::Symlinks::Follow));
        std::string text, buffer(chunk, '\0');
        for (;;) {
            std::size_t got = 0;
            EXPECT_FALSE(file.ReadText(buffer.data(), buffer.size(), got));
            if (got == 0) break;
            text.append(buffer, 0, got);
        }
        EXPECT_FALSE(file.Close());
        return text;
    }

    faults::ScratchDir dir_;
};

TEST_F(TextFileTest, ReadTextEndsBeforeTheFirstByte26) {
    const std::string before(100000, 'a');
    WriteFile("t.txt", before + "\x1a" + "after\x1a more");
    // Whether the 26 falls inside a read or begins one, the text ends there.
    EXPECT_EQ(ReadAllText("t.txt", TextFile::kBlockSize), before);
    EXPECT_EQ(ReadAllText("t.txt", 100000), before);
    EXPECT_EQ(ReadAllText("t.txt", 7), before);
}

TEST_F(TextFileTest, ReadStaysAtTheEndAfterByte26) {
    WriteFile("t.txt",
              "ab\x1a"
              "cd");
    TextFile file;
    ASSERT_FALSE(file.OpenForReading("t.txt", TextFile::Symlinks::Follow));
    char buffer[16];
    std::size_t got = 0;
    ASSERT_FALSE(file.ReadText(buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "ab");
    // The bytes after the 26 are never handed out, not even by a plain read.
    ASSERT_FALSE(file.Read(buffer, sizeof buffer, got));
    EXPECT_EQ(got, 0u);
}

TEST_F(TextFileTest, CreateWritesExactlyAndEmptiesAnOldFile) {
    WriteFile("c.txt", std::string(5000, 'x'));
    TextFile file;
    ASSERT_FALSE(file.Create("c.txt"));
    const std::string bytes = std::string("\0\x1a\r\n\xff", 5) + std::string(200000, 'y');
    ASSERT_FALSE(file.Write(bytes.data(), bytes.size()));
    ASSERT_FALSE(file.Close());
    EXPECT_EQ(ReadFile("c.txt"), bytes);

    TextFile fresh;
    ASSERT_FALSE(fresh.Create("new.txt"));
    ASSERT_FALSE(fresh.Close());
    struct stat st {};
    ASSERT_EQ(::stat("new.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "a new file is for its owner only";
}

TEST_F(TextFileTest, CreateUnderAnotherProcesssLockLeavesTheFileIntact) {
    WriteFile("c.txt", "theirs");
    faults::LockHolder other("c.txt", F_RDLCK);
    ASSERT_TRUE(other.Ready()) << other.Error();
    TextFile file;
    const IoFailure failure = file.Create("c.txt");
    EXPECT_EQ(WindowsErrorCode(failure), kErrorSharingViolation);
    EXPECT_EQ(ReadFile("c.txt"), "theirs");
}

TEST_F(TextFileTest, EraseDeletesOnlyTheFileItWasGiven) {
    WriteFile("e.txt", "mine");
    TextFile file;
    ASSERT_FALSE(file.OpenForReading("e.txt", TextFile::Symlinks::Refuse));
    const FileIdentity mine = file.Identity();
    ASSERT_FALSE(file.Close());

    // Replaced meanwhile: the new file is not ours to delete.
    WriteFile("new.txt", "someone else's");
    ASSERT_EQ(::rename("new.txt", "e.txt"), 0);
    EXPECT_EQ(WindowsErrorCode(EraseFile("e.txt", mine)), kErrorAccessDenied);
    EXPECT_EQ(ReadFile("e.txt"), "someone else's");

    // A symlink to it is not it either.
    ASSERT_EQ(::rename("e.txt", "moved.txt"), 0);
    ASSERT_EQ(::symlink("moved.txt", "e.txt"), 0);
    struct stat st {};
    ASSERT_EQ(::stat("moved.txt", &st), 0);
    EXPECT_EQ(WindowsErrorCode(EraseFile("e.txt", {st.st_dev, st.st_ino})), kErrorAccessDenied);
    EXPECT_TRUE(Exists("e.txt"));
    EXPECT_TRUE(Exists("moved.txt"));

    EXPECT_EQ(WindowsErrorCode(EraseFile("missing.txt", mine)), kErrorFileNotFound);
}

// A file is its device and inode together: the same inode number elsewhere is another file.
TEST_F(TextFileTest, SameInodeOnAnotherDeviceIsAnotherFile) {
    WriteFile("e.txt", "mine");
    struct stat st {};
    ASSERT_EQ(::stat("e.txt", &st), 0);
    const FileIdentity elsewhere{st.st_dev + 1, st.st_ino};
    EXPECT_EQ(WindowsErrorCode(EraseFile("e.txt", elsewhere)), kErrorAccessDenied);
    EXPECT_EQ(ReadFile("e.txt"), "mine");
    // Not the file being read, so not refused as that one is.
    TextFile file;
    EXPECT_FALSE(file.Create("e.txt", elsewhere));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFile("e.txt"), "");
}

TEST_F(TextFileTest, EraseOfAFileAnotherProcessHoldsIsSharingViolation) {
    WriteFile("e.txt", "held");
    struct stat st {};
    ASSERT_EQ(::stat("e.txt", &st), 0);
    {
        faults::LockHolder other("e.txt", F_RDLCK);
        ASSERT_TRUE(other.Ready()) << other.Error();
        EXPECT_EQ(WindowsErrorCode(EraseFile("e.txt", {st.st_dev, st.st_ino})),
                  kErrorSharingViolation);
        EXPECT_TRUE(Exists("e.txt"));
    }
    EXPECT_FALSE(EraseFile("e.txt", {st.st_dev, st.st_ino}));
    EXPECT_FALSE(Exists("e.txt"));
}

// Another run of the program in the same directory made its own copy at the name while this one's
// was closed, and holds it: the name is held by another process (code 32), and neither file is
// deleted.
TEST_F(TextFileTest, EraseOfANameAnotherProcessTookAndHoldsIsSharingViolation) {
    WriteFile("e.txt", "mine");
    struct stat mine {};
    ASSERT_EQ(::stat("e.txt", &mine), 0);
    ASSERT_EQ(::rename("e.txt", "mine.txt"), 0);
    WriteFile("e.txt", "the other run's");
    faults::LockHolder other("e.txt", F_WRLCK);
    ASSERT_TRUE(other.Ready()) << other.Error();
    EXPECT_EQ(WindowsErrorCode(EraseFile("e.txt", {mine.st_dev, mine.st_ino})),
              kErrorSharingViolation);
    EXPECT_EQ(ReadFile("e.txt"), "the other run's");
    EXPECT_EQ(ReadFile("mine.txt"), "mine");
}

// The window between proving what a name stands for and removing it: a rename in it makes the
// removal take another file's name. That must be reported, not passed off as success.
TEST_F(TextFileTest, RemovingANameThatWasGivenToAnotherFileIsSharingViolation) {
    WriteFile("copy.txt", "mine");
    const int fd = ::open("copy.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::rename("copy.txt", "moved.txt"), 0);
    WriteFile("copy.txt", "someone else's");

    EXPECT_EQ(WindowsErrorCode(RemoveOpenFileName(fd, "copy.txt")), kErrorSharingViolation);
    EXPECT_EQ(ReadFile("moved.txt"), "mine");
    // The other file keeps its name, and nothing is left under another.
    EXPECT_EQ(ReadFile("copy.txt"), "someone else's");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
    EXPECT_EQ(entries, 2u);

    // Without the rename the same call removes the file and succeeds.
    WriteFile("plain.txt", "x");
    const int plain = ::open("plain.txt", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(plain, 0);
    EXPECT_FALSE(RemoveOpenFileName(plain, "plain.txt"));
    EXPECT_FALSE(Exists("plain.txt"));
    ::close(plain);
    ::close(fd);
}

// Where the file system cannot rename without replacing, the name is removed where it stands.
TEST_F(TextFileTest, EraseWithoutRenameNoReplaceRemovesTheNameWhereItStands) {
    WriteFile("e.txt", "mine");
    struct stat st {};
    ASSERT_EQ(::stat("e.txt", &st), 0);
    faults::ExpectChildPasses([&] {
        faults::FailSystemCall(__NR_renameat2, EINVAL);
        EXPECT_FALSE(EraseFile("e.txt", {st.st_dev, st.st_ino}));
    });
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
    EXPECT_EQ(entries, 0u);
}

TEST_F(TextFileTest, AFailedOpenClosesWhatItOpened) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    const int lowest = ::open("/dev/null", O_RDONLY);
    ::close(lowest);
    {
        TextFile file;
        EXPECT_EQ(WindowsErrorCode(file.OpenForReading("fifo", TextFile::Symlinks::Follow)),
                  kErrorAccessDenied);
    }
    const int next = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(next, lowest) << "the refused FIFO's descriptor was left open";
    ::close(next);
}

}  // namespace
