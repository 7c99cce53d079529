/*
 * Checks the path from an errno to a raised EInOutError. WindowsErrorCode turns the errno and the
 * kind of call into a code, the error derives its message from that code alone, and
 * RaiseInOutError joins the two steps. The address an error records is checked as well, both for a
 * direct throw and for one made through the helper.
 */
#include "runtime/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "runtime/Exception.h"

namespace {

struct MessageCase {
    int code;
    const char* message;
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.code << " \"" << c.message << '"';
}

class InOutErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

// A code without a text of its own falls back to "I/O error N" with its sign kept, so 0 and -1 are
// covered too.
TEST_P(InOutErrorMessageTest, FollowsFromTheCodeAlone) {
    const EInOutError e(GetParam().code);
    EXPECT_EQ(e.ErrorCode(), GetParam().code);
    EXPECT_EQ(e.Message(), GetParam().message);
    EXPECT_STREQ(e.ClassName(), "EInOutError");
}

// A full disk is 112, which has no text of its own: "Disk full" belongs to 101 only.
INSTANTIATE_TEST_SUITE_P(
    Codes, InOutErrorMessageTest,
    ::testing::Values(MessageCase{2, "File not found"}, MessageCase{3, "Invalid filename"},
                      MessageCase{4, "Too many open files"}, MessageCase{5, "File access denied"},
                      MessageCase{100, "Read beyond end of file"}, MessageCase{101, "Disk full"},
                      MessageCase{106, "Invalid numeric input"}, MessageCase{32, "I/O error 32"},
                      MessageCase{112, "I/O error 112"}, MessageCase{1117, "I/O error 1117"},
                      MessageCase{0, "I/O error 0"}, MessageCase{-1, "I/O error -1"}),
    [](const auto& info) {
        const int c = info.param.code;
        // Test names may not contain a minus sign, so -1 becomes "Minus1".
        return c < 0 ? "Minus" + std::to_string(-c) : "Code" + std::to_string(c);
    });

// The call is part of the input because one errno can mean different things: EACCES gives 5 on
// Open but 32 on Lock, and EAGAIN gives 32 on Lock but 31 on Other.
struct MappingCase {
    const char* name;
    int err;
    IoCall call;
    int code;
};

void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowsErrorCodeTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(WindowsErrorCodeTest, MapsTheErrno) {
    EXPECT_EQ(WindowsErrorCode(GetParam().err, GetParam().call), GetParam().code);
}

// Several errnos share a code, so the errno cannot be recovered from it: ENOSPC, EDQUOT and EFBIG
// all give 112.
INSTANTIATE_TEST_SUITE_P(
    Errno, WindowsErrorCodeTest,
    ::testing::Values(MappingCase{"NoEntryOnOpen", ENOENT, IoCall::Open, 2},
                      // Creating fails with ENOENT only when the directory itself is gone.
                      MappingCase{"NoEntryOnCreate", ENOENT, IoCall::Create, 3},
                      MappingCase{"NotADirectory", ENOTDIR, IoCall::Open, 3},
                      MappingCase{"NameTooLong", ENAMETOOLONG, IoCall::Create, 3},
                      MappingCase{"Access", EACCES, IoCall::Open, 5},
                      MappingCase{"Permission", EPERM, IoCall::Other, 5},
                      MappingCase{"ReadOnlyMount", EROFS, IoCall::Create, 5},
                      MappingCase{"IsDirectory", EISDIR, IoCall::Create, 5},
                      MappingCase{"SymlinkRefused", ELOOP, IoCall::Create, 5},
                      MappingCase{"FifoWithoutReader", ENXIO, IoCall::Create, 5},
                      MappingCase{"NoDevice", ENODEV, IoCall::Open, 5},
                      MappingCase{"ProcessFiles", EMFILE, IoCall::Open, 4},
                      MappingCase{"SystemFiles", ENFILE, IoCall::Create, 4},
                      MappingCase{"NoSpace", ENOSPC, IoCall::Other, 112},
                      MappingCase{"Quota", EDQUOT, IoCall::Other, 112},
                      MappingCase{"FileSizeLimit", EFBIG, IoCall::Other, 112},
                      MappingCase{"LockHeld", EAGAIN, IoCall::Lock, 32},
                      MappingCase{"LockHeldAsAccess", EACCES, IoCall::Lock, 32},
                      MappingCase{"WouldBlockOutsideALock", EAGAIN, IoCall::Other, 31},
                      MappingCase{"TextBusy", ETXTBSY, IoCall::Open, 32},
                      MappingCase{"ReadWriteError", EIO, IoCall::Other, 1117},
                      MappingCase{"NoMemory", ENOMEM, IoCall::Open, 8},
                      MappingCase{"Invalid", EINVAL, IoCall::Other, 87},
                      MappingCase{"Overflow", EOVERFLOW, IoCall::Open, 87},
                      MappingCase{"Busy", EBUSY, IoCall::Other, 31},
                      MappingCase{"StaleHandle", ESTALE, IoCall::Open, 31}),
    [](const auto& info) { return std::string(info.param.name); });

// Address() must be where the error was raised, not somewhere inside the error's constructor or
// the helper that raises it: two raising places give two addresses.
__attribute__((noinline)) const void* RaiseHere(int which) {
    // The function must not be inlined: each call in the test could then get its own copy of the
    // throw, and two calls with the same argument would report different addresses.
    try {
        if (which == 0) throw EInOutError(2);
        throw EInOutError(5);
    } catch (const Exception& e) {
        return e.Address();
    }
}

__attribute__((noinline)) const void* RaiseThroughHelper(int which) {
    try {
        // The helper must not return. If it did, this branch would go on to the second raise, and
        // after that one the function would end without a value.
        if (which == 0) RaiseInOutError({ENOENT, IoCall::Open});
        RaiseInOutError({EACCES, IoCall::Open});
    } catch (const Exception& e) {
        return e.Address();
    }
}

TEST(InOutErrorTest, RecordsThePlaceThatRaisedIt) {
    EXPECT_NE(RaiseHere(0), RaiseHere(1));
    // Raising twice from one place must give one address; otherwise the inequality checks would
    // also pass for an address that merely changes with every raise.
    EXPECT_EQ(RaiseHere(0), RaiseHere(0));
    EXPECT_NE(RaiseThroughHelper(0), RaiseThroughHelper(1));
}

TEST(InOutErrorTest, HelperRaisesTheMappedCode) {
    try {
        // ENOSPC maps to 112, and 112 has no text of its own, so the message shows the number.
        RaiseInOutError({ENOSPC, IoCall::Other});
        FAIL() << "nothing raised";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 112);
        EXPECT_EQ(e.Message(), "I/O error 112");
    }
}

}  // namespace
