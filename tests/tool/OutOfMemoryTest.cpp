// The tool's outermost frame when memory runs out: a forked child runs the tool's commands in
// process under an address-space limit and must end with a message and status 2, not an abort.
// This one test links the tool's library: the limit has to be set inside the tool's own process,
// after start-up, and the sanitizers' allocator only returns null (which the operator new below
// turns into std::bad_alloc) when ASAN_OPTIONS says allocator_may_return_null=1 (set by CTest,
// with alloc_dealloc_mismatch=0: the library's own operator new may meet the delete below).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "tool/TopLevel.h"

// The standard's own contract for operator new, kept here because an instrumented allocator may
// end the process instead of throwing.
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Address space in use by this process, in bytes.
rlim_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

struct Ended {
    int status = -1;
    std::string err;
};

// Runs the tool with `args` in a child whose address space may grow by `headroom` bytes at most.
Ended RunUnderMemoryLimit(const std::filesystem::path& dir, std::vector<std::string> args,
                          rlim_t headroom) {
    const std::filesystem::path errFile = dir / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || ::dup2(err, 2) < 0 || ::dup2(out, 1) < 0 ||
            ::chdir(dir.c_str()) != 0)
            ::_exit(120);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const rlim_t limit = AddressSpaceInUse() + headroom;
        const struct rlimit rl { limit, limit };
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(121);
        const int status = RunToolCatchingAll(static_cast<int>(args.size()), argv.data());
        std::fflush(nullptr);
        ::_exit(status);
    }
    Ended ended;
    int raw = 0;
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return ended;
    ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    std::ifstream in(errFile, std::ios::binary);
    ended.err.assign(std::istreambuf_iterator<char>(in), {});
    return ended;
}

class OutOfMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sqf-oom-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // 32 MiB of stored line breaks: reading it alone needs more than the limit allows.
        std::ofstream(dir_ / "Data.txt", std::ios::binary)
            << std::string(32u << 20, static_cast<char>((10 - 230) & 0xFF));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(OutOfMemoryTest, IsAMessageAndStatus2ForEveryCommandThatReadsTheFile) {
    for (const char* command : {"check", "unpack", "play"}) {
        std::vector<std::string> args = {"slangquiz-file", command};
        if (std::string(command) == "play") args.push_back("--script");
        args.push_back("Data.txt");
        const Ended ended = RunUnderMemoryLimit(dir_, args, 16u << 20);
        EXPECT_EQ(ended.status, 2) << command << ": " << ended.err;
        EXPECT_EQ(ended.err, "slangquiz-file: not enough memory\n") << command;
    }
}

// The same child and limit on a small file: the limit itself is not what ends the tool.
TEST_F(OutOfMemoryTest, UnderTheSameLimitASmallFileIsChecked) {
    std::ofstream(dir_ / "small.txt", std::ios::binary) << std::string(60, 'a');
    const Ended ended =
        RunUnderMemoryLimit(dir_, {"slangquiz-file", "check", "small.txt"}, 16u << 20);
    EXPECT_EQ(ended.status, 1) << ended.err;  // its one line is no record: an error
    EXPECT_EQ(ended.err, "");
}

}  // namespace
