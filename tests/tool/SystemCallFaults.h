#pragma once
// Runs the real slangquiz-file under ptrace and makes chosen system calls fail, or sends it a
// signal as it makes them: an EINTR from open, fsync or close, an EIO from fsync, a SIGHUP while
// its temporary file exists. x86-64 Linux only; elsewhere, or where processes cannot be traced,
// the runner gives nothing and the test skips.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ToolRunner.h"

// A call of the tool, seen at its entry.
struct SystemCall {
    pid_t pid;
    long number;  // SYS_...
    unsigned long long args[6];
    // The file that descriptor args[i] names (as /proc shows it), "" when there is none.
    std::string FileOf(int i) const;
    // The string at the address args[i], "" when it cannot be read.
    std::string StringAt(int i) const;
};

struct SystemCallFault {
    // Which calls are hit: the first `times` that match.
    std::function<bool(const SystemCall&)> matches;
    int times = 1;
    // The call fails with this errno: skipped when `skip`, or made and its result replaced (as a
    // close that Linux completes although it reports EINTR).
    int error = 0;
    bool skip = true;
    // Instead of a failure: this signal is sent as the call is entered.
    int signal = 0;
};

struct FaultRun {
    ToolResult result;
    int hits = 0;  // how many calls the fault hit
};

// slangquiz-file ARGS in `cwd`, standard streams as RunTool sets them up, with `fault`. The
// signals in `ignored` are ignored when the tool starts (as under nohup); every other one has
// its default action.
std::optional<FaultRun> RunWithFault(const std::vector<std::string>& args,
                                     const std::filesystem::path& cwd, const SystemCallFault& fault,
                                     const std::vector<int>& ignored = {});

// Matches a call to one of `numbers` whose descriptor argument 0 is the tool's temporary file.
std::function<bool(const SystemCall&)> OnTemporary(std::vector<long> numbers);
