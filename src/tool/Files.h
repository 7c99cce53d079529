#pragma once
// Whole-file reading and writing for the tool, with messages that name the file.

#include <string>
#include <string_view>

#include "tool/OutputFile.h"

// The bytes of the regular file at `path`. Raises ToolError "cannot read 'PATH': REASON"; a FIFO,
// device or directory is refused rather than read (a FIFO would block, a device never end), and so
// is a file of more than 256 MiB. `identity`, when given, receives the file's name and inode.
std::string ReadWholeFile(const std::string& path, InputFile* identity = nullptr);

// Replaces the file at `path` with the pieces as ReplaceFile does, or writes them to standard
// output when `path` is "-". `input` is the file they were made from, which is never replaced.
void WriteWholeFile(const std::string& path, const OutputPieces& produce,
                    const InputFile* input = nullptr);
void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const InputFile* input = nullptr);
