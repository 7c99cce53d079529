// DecodeQuestionFile on real files in a scratch current directory, faults provoked for real.
#include "quiz/QuestionFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "runtime/TextFile.h"
#include "support/Faults.h"
#include "support/Texts.h"

using faults::Exists;
using faults::ReadFile;
using faults::WriteFile;
using namespace std::string_literals;

namespace {

// How a decode ended; all empty on success.
struct Outcome {
    std::string error;  // the error's class name
    int code = 0;       // EInOutError only
    std::string message;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Outcome& o) {
        if (o.error.empty()) return os << "success";
        return os << o.error << " " << o.code << " \"" << o.message << "\"";
    }
};

const Outcome kSuccess{};
Outcome InOutError(int code, const std::string& message) {
    return {"EInOutError", code, message};
}
const Outcome kAccessDenied = InOutError(5, "File access denied");

Outcome Decode(QuestionLines& lines) {
    try {
        DecodeQuestionFile(lines);
        return kSuccess;
    } catch (const EInOutError& e) {
        return {e.ClassName(), e.ErrorCode(), e.Message()};
    } catch (const Exception& e) {
        return {e.ClassName(), 0, e.Message()};
    }
}

// The plain text of stored bytes, worked out here apart from the code under test.
std::string PlainOf(const std::string& stored) {
    std::string plain;
    for (const char c : stored) {
        const int b = static_cast<unsigned char>(c);
        if (b == 26) break;
        plain += static_cast<char>((b + 230) % 256);
    }
    return plain;
}

std::vector<std::string> LinesOf(const QuestionLines& lines) {
    std::vector<std::string> all;
    for (std::int32_t i = 0; i < lines.LineCount(); ++i) all.emplace_back(lines.LineAt(i));
    return all;
}

std::vector<std::string> LinesOf(std::string_view plain) {
    const auto views = SplitLines(plain);
    return {views.begin(), views.end()};
}

// A plain text of `records` question records with CR LF breaks.
std::string Records(int records) {
    std::string text;
    for (int r = 0; r < records; ++r)
        text += "Question " + std::to_string(r) + "\r\nA\r\nB\r\nC\r\nD\r\n" +
                std::to_string(r % 4 + 1) + "\r\n";
    return text;
}

// Every stored byte value but 26 (which ends the file), several times and in a changing order,
// so that every sum over 255 is met.
std::string EveryStoredByte() {
    std::string stored;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i) {
            const int b = (i * 7 + round * 31) % 256;
            if (b != 26) stored += static_cast<char>(b);
        }
    return stored;
}

// Raises and catches one error. UBSan's type check may open a file the first time it meets a class;
// under an open-file limit it could not, and would report the error object as invalid.
void MeetTheErrorClassOnce() {
    try {
        throw EInOutError(2);
    } catch (const Exception& e) {
        ASSERT_STREQ(e.ClassName(), "EInOutError");
    }
}

class QuestionFileTest : public ::testing::Test {
protected:
    // Writes Data.txt; at the end of the test it must still hold exactly these bytes.
    void WriteStored(const std::string& stored) {
        WriteFile("Data.txt", stored);
        stored_ = stored;
    }
    void WritePlain(const std::string& plain) { WriteStored(EncodeBytes(plain)); }

    void TearDown() override {
        if (stored_) {
            EXPECT_EQ(ReadFile("Data.txt"), stored_) << "Data.txt was changed";
        }
        // The private names the copy passes through never outlive a decode, whatever failed.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path(), ec))
            EXPECT_NE(entry.path().filename().string().rfind(".Data_Decoder.txt.", 0), 0u)
                << "left behind: " << entry.path().filename();
    }

    faults::ScratchDir dir_;
    QuestionLines lines_;
    std::optional<std::string> stored_;
};

// --- The scramble itself -------------------------------------------------------------------

TEST(ScrambleTest, KnownBytesWrapAroundAndStopAt26) {
    EXPECT_EQ(DecodeBytes("\x00\x19\x1b\x1e\x7f\xff"s), "\xe6\xff\x01\x04\x65\xe5"s);
    EXPECT_EQ(EncodeBytes("\xe6\xff\x01\x04\x65\xe5"s), "\x00\x19\x1b\x1e\x7f\xff"s);
    EXPECT_EQ(DecodeBytes("ab\x1a"
                          "cd"),
              PlainOf("ab"));
    EXPECT_EQ(DecodeBytes("\x1a"
                          "cd"),
              "");
    // A plain NUL is stored as 26, so it ends the stored file.
    EXPECT_EQ(EncodeBytes("\0"s), "\x1a");
}

TEST(ScrambleTest, EveryPlainByteButNulSurvivesTheRoundTrip) {
    std::string plain;
    for (int b = 1; b < 256; ++b) plain += static_cast<char>(b);
    const std::string stored = EncodeBytes(plain);
    EXPECT_EQ(stored.find('\x1a'), std::string::npos);
    EXPECT_EQ(DecodeBytes(stored), plain);
}

// --- Successful decodes ---------------------------------------------------------------------

TEST_F(QuestionFileTest, DecodesRecordsToLinesAndErasesTheCopy) {
    WritePlain("Q1\r\nA\r\nB\r\nC\r\nD\r\n2\r\nQ2\nA2\nB2\nC2\nD2\n3");
    ASSERT_EQ(Decode(lines_), kSuccess);
    EXPECT_EQ(lines_.LineCount(), 12);
    EXPECT_EQ(lines_.LineAt(0), "Q1");
    EXPECT_EQ(lines_.LineAt(6), "Q2");
    EXPECT_EQ(lines_.LineAt(11), "3");
    EXPECT_EQ(RecordCount(lines_.LineCount()), 2);
    EXPECT_FALSE(Exists(kDecodedFileName));
}

TEST_F(QuestionFileTest, EveryByteValueDecodesWithWrapAround) {
    // Stored 36 and 39 decode to LF and CR, stored 26 ends the file: all others form one line.
    std::string stored;
    for (int b = 0; b < 256; ++b)
        if (b != 26 && b != 36 && b != 39) stored += static_cast<char>(b);
    WriteStored(stored);
    ASSERT_EQ(Decode(lines_), kSuccess);
    ASSERT_EQ(lines_.LineCount(), 1);
    EXPECT_EQ(lines_.LineAt(0), PlainOf(stored));
    EXPECT_EQ(lines_.LineAt(0).substr(0, 3), "\xe6\xe7\xe8");   // stored 0, 1, 2
    EXPECT_EQ(lines_.LineAt(0).substr(24, 3), "\xfe\xff\x01");  // stored 24, 25, 27
}

struct StoredCase {
    const char* name;
    std::function<std::string()> stored;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredFileTest : public QuestionFileTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFileTest, LinesAreThoseOfThePlainTextBeforeByte26) {
    const std::string stored = GetParam().stored();
    WriteStored(stored);
    ASSERT_EQ(Decode(lines_), kSuccess);
    EXPECT_EQ(LinesOf(lines_), LinesOf(PlainOf(stored)));
    EXPECT_FALSE(Exists(kDecodedFileName));
}

INSTANTIATE_TEST_SUITE_P(
    Decode, StoredFileTest,
    ::testing::Values(
        StoredCase{"Empty", [] { return ""s; }},
        StoredCase{"StartsWith26", [] { return "\x1a"s + EncodeBytes(Records(2)); }},
        StoredCase{"Byte26InTheMiddle",
                   [] { return EncodeBytes(Records(1)) + "\x1a" + EncodeBytes(Records(3)); }},
        // The reads are blockwise: the end must be found in a later block, and a block boundary
        // must not lose or double a byte.
        StoredCase{"Byte26AfterTheFirstBlock",
                   [] { return EncodeBytes(Records(3000)) + "\x1a" + EncodeBytes(Records(5)); }},
        StoredCase{"SeveralBlocksNo26", [] { return EncodeBytes(Records(9000)); }},
        StoredCase{"NulInPlainTextCutsTheLines", [] { return EncodeBytes("a\r\nb") + "\x1a"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestionFileTest, LeftOverCopyIsOverwrittenThenDeleted) {
    WriteFile(kDecodedFileName, std::string(100000, 'x') + "\r\nstale line");
    WritePlain(Records(1));
    ASSERT_EQ(Decode(lines_), kSuccess);
    EXPECT_EQ(LinesOf(lines_), LinesOf(Records(1)));
    EXPECT_FALSE(Exists(kDecodedFileName));
}

// A planted hard link, or a file still reachable some other way, must never be written: the copy
// is a new file that takes the name, and the file that had it keeps its bytes. (Opening the name
// for writing, as a check of its link count just before would still allow, empties whatever file
// stands there at the moment of the open.)
TEST_F(QuestionFileTest, FileThatHadTheCopysNameKeepsItsContent) {
    WriteFile(kDecodedFileName, "an earlier run's copy");
    const int earlier = ::open(kDecodedFileName, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(earlier, 0);
    WritePlain(Records(2));
    ASSERT_EQ(Decode(lines_), kSuccess);
    EXPECT_EQ(LinesOf(lines_), LinesOf(Records(2)));
    char buffer[64];
    const ssize_t n = ::pread(earlier, buffer, sizeof buffer, 0);
    ::close(earlier);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
              "an earlier run's copy");
    EXPECT_FALSE(Exists(kDecodedFileName));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "Data.txt") << "left behind";
}

TEST_F(QuestionFileTest, WrongCurrentDirectoryIsFileNotFound) {
    ASSERT_EQ(::mkdir("program", 0755), 0);
    WriteFile("program/Data.txt", EncodeBytes(Records(1)));
    EXPECT_EQ(Decode(lines_), InOutError(2, "File not found"));
    EXPECT_EQ(lines_.LineCount(), 0);
    EXPECT_FALSE(Exists(kDecodedFileName));
}

TEST_F(QuestionFileTest, ReadOnlyDataTxtDecodes) {
    WritePlain(Records(2));
    ASSERT_EQ(::chmod("Data.txt", 0444), 0);
    ASSERT_EQ(::chmod(".", 0777), 0);
    faults::ExpectChildPasses([&] {
        faults::DropPrivileges();
        EXPECT_EQ(Decode(lines_), kSuccess);
        EXPECT_EQ(lines_.LineCount(), 12);
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

// A signal arriving during any file call of the decode: the call is made again. (Not a close:
// after EINTR the descriptor is gone on Linux, which the filter cannot do.)
struct InterruptCase {
    const char* name;
    int nr;
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptedCallTest : public QuestionFileTest,
                            public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptedCallTest, IsMadeAgain) {
    WritePlain(Records(2));
    WriteFile(kDecodedFileName, "left over");  // so that the look at the copy's name finds a file
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::InterruptSystemCall(GetParam().nr, 3);
        EXPECT_EQ(Decode(lines_), kSuccess);
        EXPECT_EQ(LinesOf(lines_), LinesOf(Records(2)));
    });
    EXPECT_FALSE(Exists(kDecodedFileName));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InterruptedCallTest,
    ::testing::Values(InterruptCase{"Open", __NR_openat}, InterruptCase{"Stat", __NR_newfstatat},
                      InterruptCase{"Access", __NR_faccessat2}, InterruptCase{"Lock", __NR_fcntl},
                      InterruptCase{"Rename", __NR_rename},
                      InterruptCase{"RenameNoReplace", __NR_renameat2},
                      InterruptCase{"Unlink", __NR_unlink}, InterruptCase{"Read", __NR_read},
                      InterruptCase{"Write", __NR_write}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Step 1: opening Data.txt ---------------------------------------------------------------

TEST_F(QuestionFileTest, UnreadableDataTxtIsAccessDenied) {
    WritePlain(Records(1));
    ASSERT_EQ(::chmod("Data.txt", 0), 0);
    ASSERT_EQ(::chmod(".", 0777), 0);
    faults::ExpectChildPasses([&] {
        faults::DropPrivileges();
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
    ASSERT_EQ(::chmod("Data.txt", 0644), 0);  // for the check that it is unchanged
}

TEST_F(QuestionFileTest, DataTxtHeldForWritingIsSharingViolation) {
    WritePlain(Records(1));
    faults::LockHolder writer("Data.txt", F_WRLCK);
    ASSERT_TRUE(writer.Ready()) << writer.Error();
    EXPECT_EQ(Decode(lines_), InOutError(32, "I/O error 32"));
    EXPECT_EQ(lines_.LineCount(), 0);
    EXPECT_FALSE(Exists(kDecodedFileName));
}

TEST_F(QuestionFileTest, DataTxtBeyondTheOpenFileLimit) {
    WritePlain(Records(1));
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::LimitOpenFiles(0);
        EXPECT_EQ(Decode(lines_), InOutError(4, "Too many open files"));
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

struct PlantCase {
    const char* name;
    std::function<void()> plant;
};

void PrintTo(const PlantCase& c, std::ostream* os) {
    *os << c.name;
}

// Something other than a regular file at Data.txt: refused at once, never read, nothing created.
class DataTxtNotAFileTest : public QuestionFileTest,
                            public ::testing::WithParamInterface<PlantCase> {};

TEST_P(DataTxtNotAFileTest, IsAccessDeniedWithoutBlocking) {
    GetParam().plant();
    // In a child, so that a decode that blocks on a FIFO or streams a device is ended by its alarm.
    faults::ExpectChildPasses([&] {
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Step1, DataTxtNotAFileTest,
    ::testing::Values(PlantCase{"Fifo", [] { ASSERT_EQ(::mkfifo("Data.txt", 0644), 0); }},
                      PlantCase{"Directory", [] { ASSERT_EQ(::mkdir("Data.txt", 0755), 0); }},
                      PlantCase{"SymlinkToDevZero",
                                [] { ASSERT_EQ(::symlink("/dev/zero", "Data.txt"), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Step 2: creating the copy --------------------------------------------------------------

TEST_F(QuestionFileTest, DirectoryWithoutWriteAccessIsAccessDenied) {
    WritePlain(Records(1));
    ASSERT_EQ(::chmod(".", 0555), 0);
    faults::ExpectChildPasses([&] {
        faults::DropPrivileges();
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

TEST_F(QuestionFileTest, ReadOnlyLeftOverCopyIsAccessDeniedAndKept) {
    WritePlain(Records(1));
    WriteFile(kDecodedFileName, "an earlier run's copy");
    ASSERT_EQ(::chmod(kDecodedFileName, 0444), 0);
    ASSERT_EQ(::chmod(".", 0777), 0);
    faults::ExpectChildPasses([&] {
        faults::DropPrivileges();
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_EQ(lines_.LineCount(), 0);
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), "an earlier run's copy");
}

TEST_F(QuestionFileTest, CopyHeldByAnotherProcessIsSharingViolationAndKept) {
    WritePlain(Records(1));
    WriteFile(kDecodedFileName, "another run's copy");
    // A reader as much as a writer: the copy may be shared for reading only.
    for (const short type : {F_WRLCK, F_RDLCK}) {
        SCOPED_TRACE(type == F_WRLCK ? "held for writing" : "held for reading");
        faults::LockHolder other(kDecodedFileName, type);
        ASSERT_TRUE(other.Ready()) << other.Error();
        EXPECT_EQ(Decode(lines_), InOutError(32, "I/O error 32"));
        EXPECT_EQ(ReadFile(kDecodedFileName), "another run's copy");
    }
}

TEST_F(QuestionFileTest, CopyBeyondTheOpenFileLimitIsNotCreated) {
    WritePlain(Records(1));
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::LimitOpenFiles(1);  // room for Data.txt only
        EXPECT_EQ(Decode(lines_), InOutError(4, "Too many open files"));
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

// The copy made, but its lock refused: step 2 has failed, so the copy is not left at its name, nor
// under a private one.
TEST_F(QuestionFileTest, LockOnTheNewCopyFailingLeavesNoCopy) {
    WritePlain(Records(1));
    for (const bool leftOver : {false, true}) {
        SCOPED_TRACE(leftOver ? "an earlier copy at the name" : "nothing at the name");
        if (leftOver) WriteFile(kDecodedFileName, "an earlier run's copy");
        faults::ExpectChildPasses([&] {
            MeetTheErrorClassOnce();
            // Data.txt takes the first free descriptor, the new copy the second (a look at an earlier copy
            // closes what it opened before the copy is made).
            const int copy = faults::NthNextDescriptor(2);
            faults::FailSystemCall(__NR_fcntl, EIO,
                                   faults::SyscallArgument{0, static_cast<std::uint32_t>(copy)});
            EXPECT_EQ(Decode(lines_), InOutError(1117, "I/O error 1117"));
        });
        if (leftOver)
            EXPECT_EQ(ReadFile(kDecodedFileName), "an earlier run's copy");
        else
            EXPECT_FALSE(Exists(kDecodedFileName));
    }
}

TEST_F(QuestionFileTest, NoInodeLeftIsDiskFull) {
    faults::ExpectChildPasses([&] {
        // Two inodes: the mount's root and Data.txt.
        faults::MountTinyTmpfs("disk", "nr_inodes=2");
        ASSERT_EQ(::chdir("disk"), 0);
        WriteFile("Data.txt", EncodeBytes(Records(1)));
        EXPECT_EQ(Decode(lines_), InOutError(112, "I/O error 112"));
        EXPECT_FALSE(Exists(kDecodedFileName));
        EXPECT_EQ(ReadFile("Data.txt"), EncodeBytes(Records(1)));
    });
}

TEST_F(QuestionFileTest, ReadOnlyMountIsAccessDenied) {
    WritePlain(Records(1));
    const std::string here = dir_.Path();
    faults::ExpectChildPasses([&] {
        faults::EnterPrivateMountNamespace();
        if (::mount(here.c_str(), here.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, here.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            faults::SkipInChild("read-only bind mount: "s + std::strerror(errno));
        ASSERT_EQ(::chdir(here.c_str()), 0);  // into the read-only mount
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_FALSE(Exists(kDecodedFileName));
    });
}

// Something planted at the copy's name to make the decode write elsewhere: refused, and both
// the planted entry and what it points to stay as they were.
class PlantedCopyTest : public QuestionFileTest, public ::testing::WithParamInterface<PlantCase> {
protected:
    void SetUp() override {
        WritePlain(Records(1));
        WriteFile("victim.txt", "not to be touched");
    }
};

TEST_P(PlantedCopyTest, IsAccessDeniedAndTouchesNothing) {
    GetParam().plant();
    struct stat before {};
    ASSERT_EQ(::lstat(kDecodedFileName, &before), 0);
    faults::ExpectChildPasses([&] {
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_EQ(lines_.LineCount(), 0);
    });
    struct stat after {};
    ASSERT_EQ(::lstat(kDecodedFileName, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(ReadFile("victim.txt"), "not to be touched");
    EXPECT_FALSE(Exists("missing.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Step2, PlantedCopyTest,
    ::testing::Values(PlantCase{"SymlinkToAFile",
                                [] { ASSERT_EQ(::symlink("victim.txt", kDecodedFileName), 0); }},
                      PlantCase{"DanglingSymlink",
                                [] { ASSERT_EQ(::symlink("missing.txt", kDecodedFileName), 0); }},
                      PlantCase{"HardLink",
                                [] { ASSERT_EQ(::link("victim.txt", kDecodedFileName), 0); }},
                      PlantCase{"Directory", [] { ASSERT_EQ(::mkdir(kDecodedFileName, 0755), 0); }},
                      PlantCase{"Fifo", [] { ASSERT_EQ(::mkfifo(kDecodedFileName, 0644), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuestionFileTest, CopyOwnedByAnotherUserIsAccessDeniedAndKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    WritePlain(Records(1));
    WriteFile(kDecodedFileName, "someone else's file");
    ASSERT_EQ(::chown(kDecodedFileName, 65534, 65534), 0);
    EXPECT_EQ(Decode(lines_), kAccessDenied);
    EXPECT_EQ(ReadFile(kDecodedFileName), "someone else's file");
}

// --- Steps 3 and 4: writing and closing the copy --------------------------------------------

TEST_F(QuestionFileTest, DiskFullLeavesThePartialCopy) {
    const std::string stored = EncodeBytes(Records(2000));  // about 40 KiB
    faults::ExpectChildPasses([&] {
        faults::MountTinyTmpfs("disk", "size=64k");
        ASSERT_EQ(::chdir("disk"), 0);
        WriteFile("Data.txt", stored);
        EXPECT_EQ(Decode(lines_), InOutError(112, "I/O error 112"));
        EXPECT_EQ(lines_.LineCount(), 0);
        const auto copy = ReadFile(kDecodedFileName);
        ASSERT_TRUE(copy.has_value());
        EXPECT_LT(copy->size(), stored.size());
        EXPECT_EQ(*copy, PlainOf(stored).substr(0, copy->size()));
        EXPECT_EQ(ReadFile("Data.txt"), stored);
    });
}

TEST_F(QuestionFileTest, FileSizeLimitIsDiskFullAndLeavesThePartialCopy) {
    const std::string stored = EncodeBytes(Records(100));
    WriteStored(stored);
    faults::ExpectChildPasses([&] {
        // Ignored, the signal lets the write fail with EFBIG instead of killing the process.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            faults::SkipInChild("setrlimit(RLIMIT_FSIZE): "s + std::strerror(errno));
        EXPECT_EQ(Decode(lines_), InOutError(112, "I/O error 112"));
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), PlainOf(stored).substr(0, 1000));
}

TEST_F(QuestionFileTest, CloseOfTheCopyFailingIsDiskFullAndKeepsTheCopy) {
    const std::string stored = EncodeBytes(Records(50));
    WriteStored(stored);
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        // Data.txt takes the first free descriptor and the copy the second: nothing is left over.
        const int copy = faults::NthNextDescriptor(2);
        // A delayed write error, as a network file system reports it at the close.
        faults::FailSystemCall(__NR_close, ENOSPC,
                               faults::SyscallArgument{0, static_cast<std::uint32_t>(copy)});
        EXPECT_EQ(Decode(lines_), InOutError(112, "I/O error 112"));
        EXPECT_EQ(lines_.LineCount(), 0);
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), PlainOf(stored));
}

TEST_F(QuestionFileTest, ReadErrorLeavesTheEmptyCopy) {
    // Reading this process's own memory from address 0 fails with EIO.
    ASSERT_EQ(::symlink("/proc/self/mem", "Data.txt"), 0);
    EXPECT_EQ(Decode(lines_), InOutError(1117, "I/O error 1117"));
    EXPECT_EQ(lines_.LineCount(), 0);
    EXPECT_EQ(ReadFile(kDecodedFileName), "");
}

// --- Step 5: loading the copy ---------------------------------------------------------------

TEST_F(QuestionFileTest, CopyThatCannotBeReopenedIsFileOpenErrorAndStays) {
    const std::string stored = EncodeBytes(Records(3));
    WriteStored(stored);
    const std::string expected =
        "Cannot open file \"" + dir_.Path() + "/Data_Decoder.txt\". " + std::strerror(EACCES);
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        // The load's open (for reading, never following a symlink) is refused; the others are not.
        faults::FailSystemCall(
            __NR_openat, EACCES,
            faults::SyscallArgument{2, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY});
        EXPECT_EQ(Decode(lines_), (Outcome{"EFOpenError", 0, expected}));
        EXPECT_EQ(lines_.LineCount(), 0);
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), PlainOf(stored));
}

TEST_F(QuestionFileTest, CopyOverCapacityIsInvalidOperationAndStaysComplete) {
    // A sparse stored file of zero bytes: cheap to make, and every byte decodes to 230.
    const off_t size = static_cast<off_t>(QuestionLines::kCapacity) + 1;
    {
        const int fd = ::open("Data.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    }
    EXPECT_EQ(Decode(lines_), (Outcome{"EInvalidOperation", 0, "Text exceeds memo capacity"}));
    EXPECT_EQ(lines_.LineCount(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(kDecodedFileName, &st), 0);
    EXPECT_EQ(st.st_size, size);
    const int fd = ::open(kDecodedFileName, O_RDONLY);
    ASSERT_GE(fd, 0);
    unsigned char first = 0, last = 0;
    EXPECT_EQ(::pread(fd, &first, 1, 0), 1);
    EXPECT_EQ(::pread(fd, &last, 1, size - 1), 1);
    ::close(fd);
    EXPECT_EQ(first, 230);
    EXPECT_EQ(last, 230);
}

TEST_F(QuestionFileTest, HugeSparseDataTxtStopsTheCopyJustPastTheCapacity) {
    // 1 GiB without a block on disk, in a file system with room for about 80 MiB: the copy stops
    // once it holds more than the load takes, instead of filling the disk.
    constexpr off_t kStoredSize = off_t{1} << 30;
    faults::ExpectChildPasses([&] {
        faults::MountTinyTmpfs("disk", "size=80m");
        ASSERT_EQ(::chdir("disk"), 0);
        const int fd = ::open("Data.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kStoredSize), 0);
        ::close(fd);

        EXPECT_EQ(Decode(lines_), (Outcome{"EInvalidOperation", 0, "Text exceeds memo capacity"}));
        EXPECT_EQ(lines_.LineCount(), 0);
        struct stat st {};
        ASSERT_EQ(::stat(kDecodedFileName, &st), 0);
        EXPECT_GT(static_cast<std::size_t>(st.st_size), QuestionLines::kCapacity);
        EXPECT_LE(static_cast<std::size_t>(st.st_size),
                  QuestionLines::kCapacity + TextFile::kBlockSize);
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(".", &fs), 0);
        EXPECT_GT(fs.f_bavail, 0u) << "the disk was filled";
    });
}

// Data.txt a symlink or a hard link to the copy's name: creating the copy opens the very file
// being read, and emptying it would destroy the question file. Where locks work, the lock refuses
// it; where they do not, the identity check must; a hard link is that same file too, not a planted
// second link to another one.
class DataTxtIsTheCopyTest : public QuestionFileTest,
                             public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(DataTxtIsTheCopyTest, IsSharingViolationAndLeavesItIntact) {
    const auto [hardLink, locksFail] = GetParam();
    const std::string stored = EncodeBytes(Records(3));
    WriteFile(kDecodedFileName, stored);
    if (hardLink)
        ASSERT_EQ(::link(kDecodedFileName, "Data.txt"), 0);
    else
        ASSERT_EQ(::symlink(kDecodedFileName, "Data.txt"), 0);
    stored_ = stored;  // read through the link at the end
    faults::ExpectChildPasses([&] {
        if (locksFail) faults::DisableFileLocks();
        EXPECT_EQ(Decode(lines_), InOutError(32, "I/O error 32"));
        EXPECT_EQ(ReadFile(kDecodedFileName), stored);
    });
}

INSTANTIATE_TEST_SUITE_P(Links, DataTxtIsTheCopyTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "HardLink" : "Symlink") +
                                    (std::get<1>(info.param) ? "LocksFailing" : "LocksWorking");
                         });

// --- Step 6: erasing the copy ---------------------------------------------------------------

// The look for other processes' locks just before the erase fails: nothing is deleted on a guess.
TEST_F(QuestionFileTest, LockProbeFailingBeforeTheEraseKeepsTheCopy) {
    WritePlain(Records(2));
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::FailSystemCall(__NR_fcntl, EIO, faults::SyscallArgument{1, F_OFD_GETLK});
        EXPECT_EQ(Decode(lines_), InOutError(1117, "I/O error 1117"));
        EXPECT_EQ(LinesOf(lines_), LinesOf(Records(2)));
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), Records(2));
}

// The capacity of the line store, reached by the decode: taken whole, and the copy erased.
TEST_F(QuestionFileTest, TextOfExactlyTheCapacityDecodes) {
    std::string plain;
    plain.reserve(QuestionLines::kCapacity);
    while (plain.size() + 6 <= QuestionLines::kCapacity) plain += "q\r\na\r\n";
    plain.resize(QuestionLines::kCapacity, 'z');
    WritePlain(plain);
    ASSERT_EQ(Decode(lines_), kSuccess);
    EXPECT_EQ(lines_.LineCount(), static_cast<std::int32_t>(QuestionLines::kCapacity / 6 * 2 + 1));
    EXPECT_EQ(lines_.LineAt(lines_.LineCount() - 1),
              std::string(QuestionLines::kCapacity % 6, 'z'));
    EXPECT_FALSE(Exists(kDecodedFileName));
}

// The copy's name already moved to the erase's private one when its removal fails: the copy is
// put back at its own name, as any failure of the erase leaves it.
TEST_F(QuestionFileTest, RemovalFailingAfterTheMoveKeepsTheCopyAtItsName) {
    WritePlain(Records(2));
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::FailSystemCall(__NR_unlink, EIO);
        EXPECT_EQ(Decode(lines_), InOutError(1117, "I/O error 1117"));
        EXPECT_EQ(LinesOf(lines_), LinesOf(Records(2)));
    });
    EXPECT_EQ(ReadFile(kDecodedFileName), Records(2));
}

TEST_F(QuestionFileTest, EraseFailureKeepsTheLinesAndTheExactCopy) {
    // Its plain form is NUL, so the lines alone cannot show that the copy ends at the byte 26.
    const std::string stored = EveryStoredByte() + "\x1a" + EveryStoredByte();
    WriteStored(stored);
    // The erase's first move of the copy's name is refused, as by a directory gone read-only.
    WriteFile(kDecodedFileName, std::string(100000, 'x'));
    faults::ExpectChildPasses([&] {
        MeetTheErrorClassOnce();
        faults::FailSystemCall(__NR_renameat2, EACCES);
        EXPECT_EQ(Decode(lines_), kAccessDenied);
        EXPECT_EQ(LinesOf(lines_), LinesOf(PlainOf(stored)));
    });
    const auto copy = ReadFile(kDecodedFileName);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->size(), EveryStoredByte().size());
    EXPECT_EQ(*copy, PlainOf(stored));
}

}  // namespace
