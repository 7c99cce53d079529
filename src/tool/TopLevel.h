#pragma once
// The tool's outermost frame.

// RunTool, with every error that escapes it caught: running out of memory (std::bad_alloc) or
// anything else unforeseen is reported on standard error as "slangquiz-file: MESSAGE" with exit
// status 2, a documented status, rather than ending the process with an abort.
int RunToolCatchingAll(int argc, char** argv) noexcept;
