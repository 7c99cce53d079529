// Failing system calls inside the real executable, made by a tracer: EINTR from open, fsync and
// close is retried (or, for close, taken as done) and never reported; a failing fsync stops the
// write before the rename; a signal ignored by whoever started the tool stays ignored while the
// temporary file exists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "SystemCallFaults.h"
#include "ToolRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kSource = "q1\na\nb\nc\nd\n1\nq2\na\nb\nc\nd\n2\n";
const std::string kOld = "the author's good file\n";

std::vector<std::string> Leftovers(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name != "s.txt" && name != "Data.txt") names.push_back(name);
    }
    return names;
}

// The path argument of an open: argument 1 of openat, 0 of open.
std::string OpenedPath(const SystemCall& call) {
    return call.number == SYS_openat ? call.StringAt(1) : call.StringAt(0);
}

struct Interruption {
    const char* name;
    std::function<bool(const SystemCall&)> matches;
    bool skip;  // the call is not made (open, fsync) or made and reported interrupted (close)
};
void PrintTo(const Interruption& i, std::ostream* os) {
    *os << i.name;
}

class InterruptedCall : public ::testing::TestWithParam<Interruption> {};

// Three EINTRs in a row on the call, and pack writes the file as if nothing had happened.
TEST_P(InterruptedCall, IsRetriedAndPackSucceeds) {
    const Interruption& c = GetParam();
    TempDir dir;
    dir.Write("s.txt", kSource);
    dir.Write("Data.txt", kOld);
    SystemCallFault fault{c.matches, 3, EINTR, c.skip};
    const auto run = RunWithFault({"pack", "s.txt"}, dir.Path(), fault);
    if (!run) GTEST_SKIP() << "system calls cannot be traced here";
    ASSERT_GT(run->hits, 0) << "the call was never made";
    EXPECT_EQ(run->result.status, 0) << run->result.err;
    EXPECT_EQ(run->result.err,
              "slangquiz-file: pack: 2 records from 's.txt' written to 'Data.txt'\n");
    EXPECT_EQ(dir.Read("Data.txt"), RunTool({"pack", "s.txt", "-o", "-"}, dir.Path()).out);
    EXPECT_THAT(Leftovers(dir.Path()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, InterruptedCall,
    ::testing::Values(Interruption{"OpenOfTheSource",
                                   [](const SystemCall& call) {
                                       return (call.number == SYS_openat ||
                                               call.number == SYS_open) &&
                                              OpenedPath(call) == "s.txt";
                                   },
                                   true},
                      Interruption{"OpenOfTheTemporary",
                                   [](const SystemCall& call) {
                                       return (call.number == SYS_openat ||
                                               call.number == SYS_open) &&
                                              OpenedPath(call).find(".slangquiz-file-tmp-") !=
                                                  std::string::npos;
                                   },
                                   true},
                      Interruption{"Fsync", OnTemporary({SYS_fsync, SYS_fdatasync}), true},
                      Interruption{"Close", OnTemporary({SYS_close}), false}),
    [](const auto& info) { return std::string(info.param.name); });

// fsync is what stands between a power cut and an empty Data.txt: when it fails, the target is
// not replaced, and the temporary file is gone.
TEST(FailingFsync, LeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    dir.Write("s.txt", kSource);
    dir.Write("Data.txt", kOld);
    SystemCallFault fault{OnTemporary({SYS_fsync, SYS_fdatasync}), 1, EIO, true};
    const auto run = RunWithFault({"pack", "s.txt"}, dir.Path(), fault);
    if (!run) GTEST_SKIP() << "system calls cannot be traced here";
    EXPECT_EQ(run->hits, 1) << "the temporary file was never synced";
    EXPECT_EQ(run->result.status, 2);
    EXPECT_EQ(run->result.err,
              "slangquiz-file: cannot write 'Data.txt': " + std::string(std::strerror(EIO)) + "\n");
    EXPECT_EQ(dir.Read("Data.txt"), kOld);
    EXPECT_THAT(Leftovers(dir.Path()), IsEmpty());
}

// The sync comes before the rename: at the fsync, Data.txt is still the old file.
TEST(FailingFsync, ComesBeforeTheRename) {
    TempDir dir;
    dir.Write("s.txt", kSource);
    dir.Write("Data.txt", kOld);
    std::string atSync;
    SystemCallFault fault{[&](const SystemCall& call) {
                              if (!OnTemporary({SYS_fsync, SYS_fdatasync})(call)) return false;
                              atSync = dir.Read("Data.txt");
                              return true;
                          },
                          1, EINTR, true};
    const auto run = RunWithFault({"pack", "s.txt"}, dir.Path(), fault);
    if (!run) GTEST_SKIP() << "system calls cannot be traced here";
    EXPECT_EQ(run->result.status, 0) << run->result.err;
    EXPECT_EQ(atSync, kOld);
}

// A SIGHUP that comes while the temporary file exists: ignored by whoever started the tool (nohup,
// a session that ends), the write goes on; otherwise the tool dies of it, and takes its temporary
// file with it.
TEST(HangUpDuringTheWrite, IgnoredStaysIgnored) {
    TempDir dir;
    dir.Write("s.txt", kSource);
    dir.Write("Data.txt", kOld);
    SystemCallFault fault{OnTemporary({SYS_fsync, SYS_fdatasync}), 1, 0, true, SIGHUP};
    const auto run = RunWithFault({"pack", "s.txt"}, dir.Path(), fault, {SIGHUP});
    if (!run) GTEST_SKIP() << "system calls cannot be traced here";
    EXPECT_EQ(run->hits, 1);
    EXPECT_EQ(run->result.status, 0) << run->result.err;
    EXPECT_NE(dir.Read("Data.txt"), kOld);
    EXPECT_THAT(Leftovers(dir.Path()), IsEmpty());
}

TEST(HangUpDuringTheWrite, OtherwiseEndsTheToolWithoutATrace) {
    TempDir dir;
    dir.Write("s.txt", kSource);
    dir.Write("Data.txt", kOld);
    SystemCallFault fault{OnTemporary({SYS_fsync, SYS_fdatasync}), 1, 0, true, SIGHUP};
    const auto run = RunWithFault({"pack", "s.txt"}, dir.Path(), fault);
    if (!run) GTEST_SKIP() << "system calls cannot be traced here";
    EXPECT_EQ(run->result.status, 128 + SIGHUP);
    EXPECT_EQ(dir.Read("Data.txt"), kOld);
    EXPECT_THAT(Leftovers(dir.Path()), IsEmpty());
}

}  // namespace
