#pragma once
// The platform's part of the whole-file reading in Files.h.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tool/OutputFile.h"

// Keeps what it wants of one block in the caller's bytes; false stops the reading.
using BlockTake = std::function<bool(std::string_view)>;

// Opens the regular file at `path` and gives it to `take` block by block. A file that cannot be
// opened or read, and anything but a regular file, raises ToolError "cannot read 'PATH': REASON";
// with `limitBySize` a file larger than kMaxReadSize raises TooLarge before a byte is read, and
// `bytes` is given room for the whole file. `identity`, when given, receives the file's name and
// identity. Returns the file's size.
std::uint64_t ReadBlocks(const std::string& path, InputFile* identity, bool limitBySize,
                         std::string& bytes, const BlockTake& take);

// "cannot read 'PATH': larger than 268435456 bytes".
[[noreturn]] void TooLarge(const std::string& path);
