#pragma once
// Standard output and standard error as the tool writes them: buffered, in the order written, and
// with the reason of a failed write kept, so that no failed output passes for a success.

#include <string>

// While it exists, std::cout and std::cerr write to descriptors 1 and 2 through buffers of their
// own (64 KiB each; standard error is no longer flushed after every piece). Whatever goes to one
// stream is written out before anything that follows on the other, so a terminal shows both in
// the order they were written. After a failed write a stream takes no more (later pieces are
// dropped) and keeps the error.
class StandardStreams {
public:
    StandardStreams();
    ~StandardStreams();
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // Flushes both. `status` when everything reached its descriptor; otherwise 2, after
    // "slangquiz-file: cannot write standard output: REASON" (or "standard error") on standard
    // error, as far as it can still be written.
    int Finish(int status) noexcept;
};

// Flushes std::cout and std::cerr; raises ToolError "cannot write standard output: REASON" (or
// standard error) when either has failed. For a command about to act on what it has reported.
void RequireStandardStreams();

// Writes `message` and a line break straight to descriptor 2 after whatever std::cout and
// std::cerr still hold: for the last words of a failing run, which must not allocate.
void ReportLastWords(const char* message) noexcept;
