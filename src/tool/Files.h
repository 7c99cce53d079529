#pragma once
// Whole-file reading and writing for the tool, with messages that name the file.

#include <string>
#include <string_view>

// The bytes of the regular file at `path`. Raises ToolError "cannot read 'PATH': REASON"; a FIFO,
// device or directory is refused rather than read (a FIFO would block, a device never end), and so
// is a file of more than 256 MiB.
std::string ReadWholeFile(const std::string& path);

// Replaces the file at `path` with `bytes`, or writes them to standard output when `path` is "-".
// Raises ToolError "cannot write 'PATH': REASON"; a failed write can leave a partial file.
void WriteWholeFile(const std::string& path, std::string_view bytes);
