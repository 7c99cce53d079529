#include "tool/TopLevel.h"

#include <cstdio>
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

}  // namespace

int RunToolCatchingAll(int argc, char** argv) noexcept {
    try {
        return RunTool(argc, argv);
    } catch (const std::bad_alloc&) {
        return Report("not enough memory");
    } catch (const std::exception& e) {
        return Report(e.what());
    } catch (...) {
        return Report("unexpected error");
    }
}
