#include "tool/TopLevel.h"

#include <exception>
#include <new>

#include "tool/Commands.h"
#include "tool/StandardStreams.h"
#include "tool/Text.h"

int RunToolCatchingAll(int argc, char** argv) noexcept {
    // Every output of the run goes through these, so that a report cut short, on standard output
    // or standard error, is no success.
    StandardStreams streams;
    // Looked up before they are needed: when memory has run out, a look-up could fail too.
    const auto early = [](const char* english) noexcept {
        try {
            return Tr(english);
        } catch (...) {
            return english;
        }
    };
    const char* const noMemory = early(N_("not enough memory"));
    const char* const unexpected = early(N_("unexpected error"));
    try {
        return streams.Finish(RunTool(argc, argv));
    } catch (const std::bad_alloc&) {
        // Written without building a string: that could fail too.
        ReportLastWords(noMemory);
    } catch (const std::exception& e) {
        ReportLastWords(e.what());
    } catch (...) {
        ReportLastWords(unexpected);
    }
    return streams.Finish(2);
}
