#pragma once
// Whole-file reading and writing for the tool, with messages that name the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "tool/OutputFile.h"

// Four times what the program's line store takes: a larger file is no question file (and a sparse
// one could claim terabytes), so it is refused before anything is allocated for it.
inline constexpr std::uint64_t kMaxReadSize = 4 * std::uint64_t{QuestionLines::kCapacity};
static_assert(kMaxReadSize == std::uint64_t{256} << 20, "the help and messages say 256 MiB");
// The stored byte at which the program's reading of a question file ends.
inline constexpr char kStoredEnd = static_cast<char>(kStoredEndByte);

// The bytes of the regular file at `path`. Raises ToolError "cannot read 'PATH': REASON"; a FIFO,
// device or directory is refused rather than read (a FIFO would block, a device never end), and so
// is a file of more than 256 MiB. `identity`, when given, receives the file's name and inode.
std::string ReadWholeFile(const std::string& path, InputFile* identity = nullptr);

// A stored question file as far as the program reads it.
struct StoredFile {
    // Up to and including the first byte 26, or the whole file when it has none.
    std::string bytes;
    // The size of the whole file, bytes after the first 26 included.
    std::uint64_t size = 0;
};

// Reads a stored question file as ReadWholeFile does, but only up to its first byte 26, where the
// program stops: the 256 MiB limit holds for the bytes before it, whatever follows.
StoredFile ReadStoredFile(const std::string& path, InputFile* identity = nullptr);

// Replaces the file at `path` with the pieces as ReplaceFile does, or writes them to standard
// output when `path` is "-". `input` is the file they were made from, which is never replaced,
// nor written to when it is standard output.
void WriteWholeFile(const std::string& path, const OutputPieces& produce,
                    const InputFile* input = nullptr);
void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const InputFile* input = nullptr);
