// The Win32 runtime's files as the question file's steps use them: the share modes and the codes
// straight from GetLastError, each provoked for real in a scratch current directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <string>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
#include "runtime/IoError.h"
#include "runtime/TextFile.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs and the 0x1A byte as given. The Win32 call of the same name is
// visible too; the argument types choose this one. ASSERT_TRUE leaves just this helper, so the
// calling test runs on with the failure recorded.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty string, because the iterators of a failed stream are
// equal at once.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh current directory for one test, removed afterwards (read-only flags cleared first).
class ScratchDir {
public:
    ScratchDir() {
        wchar_t temp[MAX_PATH + 1];
        ::GetTempPathW(MAX_PATH + 1, temp);
        dir_ = fs::path(temp) / ("slangquiz-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                 std::to_string(counter_++));
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    // The old directory is restored first, since Windows does not delete a directory that is a
    // process's current one. With the error code, a failed removal is passed over and does not
    // throw.
    ~ScratchDir() {
        fs::current_path(old_);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            ::SetFileAttributesW(e.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(dir_, ec);
    }
    const fs::path& Path() const { return dir_; }

private:
    static inline int counter_ = 0;
    fs::path dir_, old_;
};

// Another opener of a file, as another process would hold it: the sharing rules are checked
// between handles, whichever process holds them.
class Holder {
public:
    // OPEN_EXISTING creates nothing, so a wrong name shows up as a failed open. The request must
    // fit both ways: its access with the share modes of the handles already open, and its share
    // mode with their access.
    Holder(const wchar_t* name, DWORD access, DWORD share) {
        h_ = ::CreateFileW(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
    ~Holder() {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    }
    bool Holds() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// The error code DecodeQuestionFile raised, or 0 when it succeeded.
int DecodeError(QuestionLines& lines) {
    // Only EInOutError becomes a code; another exception leaves this function and fails the test.
    try {
        DecodeQuestionFile(lines);
    } catch (const EInOutError& e) {
        return e.ErrorCode();
    }
    return 0;
}

// One question record before encoding: the question, four answers and a line with a digit, 6 lines
// and 22 bytes with the CR LF ends.
const std::string kPlain = "Q\r\nA1\r\nA2\r\nA3\r\nA4\r\n1\r\n";

}  // namespace

TEST(Win32Decode, ReadOnlyStoredFileDecodesAndTheCopyIsGone) {
    ScratchDir dir;
    // The 0x1A byte is added after encoding, so it stands raw in the file. Six lines are expected
    // below, so the text behind it must not come through as a seventh.
    WriteFile("Data.txt", EncodeBytes(kPlain) + '\x1a' + "after the end");
    // Opening a read-only file for writing fails with code 5, so decoding succeeds only if it asks
    // for no write access.
    ASSERT_TRUE(::SetFileAttributesW(L"Data.txt", FILE_ATTRIBUTE_READONLY));
    // These are 61 bytes against the 22 of kPlain: a copy written over them without emptying the
    // file first would keep a tail and give extra lines.
    WriteFile("Data_Decoder.txt", "left over from an earlier run, longer than the new copy......");
    QuestionLines lines;
    EXPECT_EQ(DecodeError(lines), 0);
    EXPECT_EQ(lines.LineCount(), 6);
    EXPECT_EQ(lines.LineAt(1), "A1");
    EXPECT_FALSE(fs::exists("Data_Decoder.txt"));
}

// Each row sets up one cause in a scratch directory and names the code the first failing step
// must raise.
struct DecodeCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    std::function<void()> setUp;
    int code;
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class Win32DecodeCodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(Win32DecodeCodes, RaisesTheSystemCode) {
    ScratchDir dir;
    // Runs after ScratchDir has changed the current directory, as the rows use bare file names.
    GetParam().setUp();
    QuestionLines lines;
    EXPECT_EQ(DecodeError(lines), GetParam().code);
    EXPECT_EQ(lines.LineCount(), 0);
}

// The first row runs as Causes/Win32DecodeCodes.RaisesTheSystemCode/MissingFile. Code 2 is file
// not found and 5 access denied, which Windows also gives when a folder is opened as a file.
INSTANTIATE_TEST_SUITE_P(
    Causes, Win32DecodeCodes,
    testing::Values(
        DecodeCase{"MissingFile", [] {}, 2},
        DecodeCase{"StoredFileIsAFolder", [] { fs::create_directory("Data.txt"); }, 5},
        DecodeCase{"CopyIsReadOnly",
                   [] {
                       WriteFile("Data.txt", EncodeBytes(kPlain));
                       WriteFile("Data_Decoder.txt", "keep");
                       ::SetFileAttributesW(L"Data_Decoder.txt", FILE_ATTRIBUTE_READONLY);
                   },
                   5},
        DecodeCase{"CopyNameIsAFolder",
                   [] {
                       WriteFile("Data.txt", EncodeBytes(kPlain));
                       fs::create_directory("Data_Decoder.txt");
                   },
                   5}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(Win32Decode, SecondWriterOfTheStoredFileIsRefused) {
    ScratchDir dir;
    WriteFile("Data.txt", EncodeBytes(kPlain));
    // The writer shares reading and writing, so its share mode is no ground for a refusal; the
    // conflict is that the decoding's own open does not share writing. Declared after dir, it is
    // closed before the directory is removed.
    Holder writer(L"Data.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.Holds());
    QuestionLines lines;
    EXPECT_EQ(DecodeError(lines), kErrorSharingViolation);
    EXPECT_FALSE(fs::exists("Data_Decoder.txt"));
}

TEST(Win32Decode, CopyHeldByAnotherIsLeftAsItWas) {
    ScratchDir dir;
    WriteFile("Data.txt", EncodeBytes(kPlain));
    WriteFile("Data_Decoder.txt", "another run's copy");
    {
        // A reader that lets others read too: the copy may not be opened for writing meanwhile.
        Holder reader(L"Data_Decoder.txt", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.Holds());
        QuestionLines lines;
        EXPECT_EQ(DecodeError(lines), kErrorSharingViolation);
    }
    EXPECT_EQ(ReadFile("Data_Decoder.txt"), "another run's copy");
}

TEST(Win32Decode, StoredFileStaysReadableByOthersButNotWritable) {
    ScratchDir dir;
    WriteFile("Data.txt", EncodeBytes(kPlain));
    TextFile stored;
    // The file calls return a value that is false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(stored.OpenForReading("Data.txt", TextFile::Symlinks::Follow));
    // This temporary Holder is closed at the end of the statement, so it does not affect the next
    // open.
    EXPECT_TRUE(Holder(L"Data.txt", GENERIC_READ, FILE_SHARE_READ).Holds());
    EXPECT_FALSE(Holder(L"Data.txt", GENERIC_WRITE, FILE_SHARE_READ).Holds());
    // The code is still that of the failed CreateFileW: the Holder's destructor makes no call for
    // an invalid handle.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(kErrorSharingViolation));
}

TEST(Win32TextFile, MissingFolderGivesPathNotFound) {
    ScratchDir dir;
    TextFile file;
    EXPECT_EQ(WindowsErrorCode(file.OpenForReading("no such folder\\Data.txt",
                                                   TextFile::Symlinks::Follow)),
              kErrorPathNotFound);
    EXPECT_EQ(WindowsErrorCode(file.Create("no such folder\\Data_Decoder.txt")),
              kErrorPathNotFound);
}

TEST(Win32TextFile, CreateEmptiesAnExistingFileOnlyWhenItMayWrite) {
    ScratchDir dir;
    WriteFile("copy.txt", "old bytes");
    {
        TextFile file;
        ASSERT_FALSE(file.Create("copy.txt"));
        ASSERT_FALSE(file.Write("new", 3));
        ASSERT_FALSE(file.Close());
    }
    // Three bytes written over "old bytes" without emptying it would read "new bytes".
    EXPECT_EQ(ReadFile("copy.txt"), "new");
}

TEST(Win32TextFile, HardLinkToTheFileBeingReadIsRefusedAsHeld) {
    ScratchDir dir;
    WriteFile("Data.txt", "stored");
    ASSERT_TRUE(::CreateHardLinkW(L"link.txt", L"Data.txt", nullptr));
    TextFile stored;
    ASSERT_FALSE(stored.OpenForReading("Data.txt", TextFile::Symlinks::Follow));
    TextFile copy;
    // Both names lead to one file, so emptying link.txt would wipe the text still being read. The
    // identity of the open file goes along so that Create can tell; the last check shows the bytes
    // survived.
    EXPECT_EQ(WindowsErrorCode(copy.Create("link.txt", stored.Identity())),
              kErrorSharingViolation);
    EXPECT_EQ(ReadFile("Data.txt"), "stored");
}

TEST(Win32TextFile, EraseRefusesAFileStillOpenOrReplaced) {
    ScratchDir dir;
    WriteFile("copy.txt", "x");
    TextFile file;
    ASSERT_FALSE(file.OpenForReading("copy.txt", TextFile::Symlinks::Refuse));
    const FileIdentity first = file.Identity();
    EXPECT_EQ(WindowsErrorCode(EraseFile("copy.txt", first)), kErrorSharingViolation);
    ASSERT_FALSE(file.Close());

    // The name now stands for another file (the first one kept, so that its number is not reused
    // for the new one): it is not deleted.
    fs::rename("copy.txt", "kept.txt");
    WriteFile("copy.txt", "someone else's");
    EXPECT_EQ(WindowsErrorCode(EraseFile("copy.txt", first)), kErrorAccessDenied);
    EXPECT_TRUE(fs::exists("copy.txt"));

    // The identity comes from an open file, so the new one is opened to learn it and closed again,
    // as an open file is not erased.
    TextFile again;
    ASSERT_FALSE(again.OpenForReading("copy.txt", TextFile::Symlinks::Refuse));
    const FileIdentity second = again.Identity();
    ASSERT_FALSE(again.Close());
    EXPECT_FALSE(EraseFile("copy.txt", second));
    EXPECT_FALSE(fs::exists("copy.txt"));
}

TEST(Win32Messages, CodesGiveTheRuntimeTextsAndOpenErrorsTheSystemText) {
    EXPECT_EQ(EInOutError(2).Message(), "File not found");
    EXPECT_EQ(EInOutError(3).Message(), "Invalid filename");
    EXPECT_EQ(EInOutError(5).Message(), "File access denied");
    EXPECT_EQ(EInOutError(32).Message(), "I/O error 32");
    EXPECT_EQ(EInOutError(112).Message(), "I/O error 112");

    // The system text depends on the language of Windows, so it is fetched here and not spelled
    // out.
    const std::string text = OsErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    // Windows ends its messages with a full stop and a line break; neither may remain. The
    // assertion above keeps back() from being called on an empty string.
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '\n');

    ScratchDir dir;
    QuestionLines lines;
    try {
        lines.LoadFile("Data_Decoder.txt");
        // Without this, a load that raised nothing would pass.
        ADD_FAILURE() << "a missing copy loaded";
    } catch (const EFOpenError& e) {
        const std::string& m = e.Message();
        EXPECT_EQ(m.rfind("Cannot open file \"", 0), 0u) << m;
        // Only the end of the path is compared, which leaves room for a folder before the name.
        EXPECT_NE(m.find("Data_Decoder.txt\". " + text), std::string::npos) << m;
    }
}
