#include "tool/TopLevel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "tool/Commands.h"

namespace {

// Written with stdio: after a failed allocation, building a message in a string could fail too.
int Report(const char* message) noexcept {
    std::cout.flush();
    std::fprintf(stderr, "slangquiz-file: %s\n", message);
    return 2;
}

// Standard output is written through stdio's buffer, so a full disk or a closed descriptor may
// show only now, at the last flush; a report cut short is then no success.
int CheckStandardOutput(int status) noexcept {
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    const int error = errno;
    if (!flushFailed && !std::ferror(stdout) && std::cout.good()) return status;
    std::fprintf(stderr, "slangquiz-file: cannot write standard output%s%s\n",
                 flushFailed && error != 0 ? ": " : "",
                 flushFailed && error != 0 ? std::strerror(error) : "");
    return 2;
}

}  // namespace

int RunToolCatchingAll(int argc, char** argv) noexcept {
    try {
        return CheckStandardOutput(RunTool(argc, argv));
    } catch (const std::bad_alloc&) {
        return Report("not enough memory");
    } catch (const std::exception& e) {
        return Report(e.what());
    } catch (...) {
        return Report("unexpected error");
    }
}
