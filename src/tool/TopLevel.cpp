#include "tool/TopLevel.h"

#include <exception>
#include <new>

#include "tool/Commands.h"
#include "tool/StandardStreams.h"

int RunToolCatchingAll(int argc, char** argv) noexcept {
    // Every output of the run goes through these, so that a report cut short, on standard output
    // or standard error, is no success.
    StandardStreams streams;
    try {
        return streams.Finish(RunTool(argc, argv));
    } catch (const std::bad_alloc&) {
        // Written without building a string: that could fail too.
        ReportLastWords("not enough memory");
    } catch (const std::exception& e) {
        ReportLastWords(e.what());
    } catch (...) {
        ReportLastWords("unexpected error");
    }
    return streams.Finish(2);
}
