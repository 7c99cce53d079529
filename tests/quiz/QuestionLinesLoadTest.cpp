// QuestionLines::LoadFile on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "runtime/TextFile.h"
#include "support/Faults.h"

using faults::WriteFile;

namespace {

// Each test starts from two known lines and names its files relatively. The expected messages put
// dir_.Path() before those names, so the tests rely on the scratch directory being the current
// one.
class LoadFileTest : public ::testing::Test {
protected:
    // Starting with text lets a refused load be told apart from one that cleared or partly
    // replaced the lines.
    void SetUp() override { lines_.SetText("old\nlines"); }

    // The message LoadFile raises, or "" when it raised nothing.
    std::string LoadError(const std::string& path) {
        try {
            lines_.LoadFile(path);
        } catch (const Exception& e) {
            return std::string(e.ClassName()) + ": " + e.Message();
        }
        return "";
    }
    std::string LoadError(const std::string& path, const FileIdentity& expected) {
        try {
            lines_.LoadFile(path, expected);
        } catch (const Exception& e) {
            return std::string(e.ClassName()) + ": " + e.Message();
        }
        return "";
    }
    // The strerror text pins the exact errno, so a refusal for the wrong reason fails the test
    // too.
    std::string OpenError(const std::string& shownPath, int err) const {
        return "EFOpenError: Cannot open file \"" + shownPath + "\". " + std::strerror(err);
    }
    // A failed ASSERT_EQ leaves only this helper, which keeps LineAt(0) from running on an
    // unexpected count; the calling test goes on.
    void ExpectOldLinesKept() const {
        ASSERT_EQ(lines_.LineCount(), 2);
        EXPECT_EQ(lines_.LineAt(0), "old");
    }
    // lstat does not follow a symlink, so a link's name would give the identity of the link
    // itself. EXPECT_EQ is used because ASSERT macros need a void function.
    static FileIdentity IdentityOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        return {st.st_dev, st.st_ino};
    }

    faults::ScratchDir dir_;
    QuestionLines lines_;
};

TEST_F(LoadFileTest, ReplacesTheLinesWithTheWholeFileByte26Included) {
    // Only the stored file ends at a byte 26; in the plain copy it is an ordinary byte.
    WriteFile("plain.txt", "a\x1a b\r\nc\r\n");
    EXPECT_EQ(LoadError("plain.txt"), "");
    // Each \r\n counts as one break, and the last one adds no empty third line.
    ASSERT_EQ(lines_.LineCount(), 2);
    EXPECT_EQ(lines_.LineAt(0), "a\x1a b");
    EXPECT_EQ(lines_.LineAt(1), "c");
}

TEST_F(LoadFileTest, MissingFileNamesTheFullPath) {
    EXPECT_EQ(LoadError("nothing.txt"), OpenError(dir_.Path() + "/nothing.txt", ENOENT));
    ExpectOldLinesKept();
}

TEST_F(LoadFileTest, DeletedCurrentDirectoryShowsTheRelativeName) {
    ASSERT_EQ(::mkdir("gone", 0755), 0);
    ASSERT_EQ(::chdir("gone"), 0);
    // The path is absolute because the directory being removed is the current one. Afterwards
    // there is no current path to put before the name, so the message shows it as given.
    ASSERT_EQ(::rmdir((dir_.Path() + "/gone").c_str()), 0);
    EXPECT_EQ(LoadError("nothing.txt"), OpenError("nothing.txt", ENOENT));
    ExpectOldLinesKept();
}

TEST_F(LoadFileTest, SizeOverCapacityIsRefusedBeforeReading) {
    // A sparse terabyte: reading it would take hours, so the size must be judged first.
    const int fd = ::open("huge.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const bool made = ::ftruncate(fd, off_t{1} << 40) == 0;
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!made) GTEST_SKIP() << "no sparse terabyte file here: " << std::strerror(err);
    EXPECT_EQ(LoadError("huge.txt"), "EInvalidOperation: Text exceeds memo capacity");
    ExpectOldLinesKept();
}

TEST_F(LoadFileTest, FollowsASymlinkUnlessTheFileIsNamedByIdentity) {
    WriteFile("real.txt", "via link");
    ASSERT_EQ(::symlink("real.txt", "link.txt"), 0);
    // The identity is the target's own, so the mismatch is not what refuses the load: ELOOP
    // reports the link itself.
    EXPECT_EQ(LoadError("link.txt", IdentityOf("real.txt")),
              OpenError(dir_.Path() + "/link.txt", ELOOP));
    ExpectOldLinesKept();
    EXPECT_EQ(LoadError("link.txt"), "");
    EXPECT_EQ(lines_.LineAt(0), "via link");
}

TEST_F(LoadFileTest, AnotherFileAtTheNameIsRefusedUnread) {
    WriteFile("copy.txt", "written");
    const FileIdentity written = IdentityOf("copy.txt");
    // Replaced by a different file between writing and loading.
    WriteFile("swap.txt", "planted");
    // Both files exist until the rename, so their inode numbers must differ. Deleting copy.txt
    // first could let the new file reuse its number.
    ASSERT_EQ(::rename("swap.txt", "copy.txt"), 0);
    EXPECT_EQ(LoadError("copy.txt", written), OpenError(dir_.Path() + "/copy.txt", EACCES));
    ExpectOldLinesKept();
}

TEST_F(LoadFileTest, SameInodeOnAnotherDeviceIsAnotherFile) {
    WriteFile("copy.txt", "written");
    FileIdentity elsewhere = IdentityOf("copy.txt");
    // The inode still matches, so a check of the inode alone would accept this file.
    ++elsewhere.device;
    EXPECT_EQ(LoadError("copy.txt", elsewhere), OpenError(dir_.Path() + "/copy.txt", EACCES));
    ExpectOldLinesKept();
}

// The capacity itself is taken, by size and by what is read; one byte more is not.
TEST_F(LoadFileTest, TextOfExactlyTheCapacityLoads) {
    std::string text;
    text.reserve(QuestionLines::kCapacity + 1);
    while (text.size() + 3 <= QuestionLines::kCapacity) text += "x\r\n";
    // Fills the 0 to 2 bytes left over. With a capacity of 10, three "x\r\n" take 9 bytes and one
    // 'y' follows, giving 10 / 3 + 1 = 4 lines. The count needs a remainder, since a final line
    // break starts no further line.
    text.resize(QuestionLines::kCapacity, 'y');
    WriteFile("full.txt", text);
    EXPECT_EQ(LoadError("full.txt", IdentityOf("full.txt")), "");
    const auto lines = static_cast<std::int32_t>(QuestionLines::kCapacity / 3 + 1);
    ASSERT_EQ(lines_.LineCount(), lines);
    EXPECT_EQ(lines_.LineAt(lines - 2), "x");
    EXPECT_EQ(lines_.LineAt(lines - 1), std::string(QuestionLines::kCapacity % 3, 'y'));

    // The load above succeeded, so the old lines must be put back before checking that a refusal
    // keeps them.
    lines_.SetText("old\nlines");
    WriteFile("full.txt", text + "y");
    EXPECT_EQ(LoadError("full.txt"), "EInvalidOperation: Text exceeds memo capacity");
    ExpectOldLinesKept();
}

TEST_F(LoadFileTest, FifoIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo("fifo.txt", 0644), 0);
    // A plain open of a FIFO for reading waits for a writer, and none comes here.
    faults::ExpectChildPasses([&] {
        EXPECT_EQ(LoadError("fifo.txt"), OpenError(dir_.Path() + "/fifo.txt", EACCES));
        ExpectOldLinesKept();
    });
}

TEST_F(LoadFileTest, FileHeldForWritingIsRefused) {
    WriteFile("held.txt", "being written");
    faults::LockHolder writer("held.txt", F_WRLCK);
    // Without the lock in place the load could succeed, so a failed setup is reported first.
    ASSERT_TRUE(writer.Ready()) << writer.Error();
    EXPECT_EQ(LoadError("held.txt"), OpenError(dir_.Path() + "/held.txt", EAGAIN));
    ExpectOldLinesKept();
}

}  // namespace
