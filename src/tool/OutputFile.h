#pragma once
// Replacing a file whole: the old file stays exactly as it was until the new one is complete on
// disk.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "runtime/FileIdentity.h"

// The file a command read, which its output must never replace.
struct InputFile {
    std::string name;
    FileIdentity identity;
};

// Makes a file's bytes a piece at a time, handing each to `put`: an output as large as a whole
// question file is then never held in memory a second time.
using OutputPieces = std::function<void(const std::function<void(std::string_view)>& put)>;

// Hands what `produce` makes to `write(bytes)` in blocks of 64 KiB; a piece of a block or more
// goes on its own. An exception from `write` stops the pieces after it.
template <typename Write>
void InBlocks(const OutputPieces& produce, Write&& write) {
    constexpr std::size_t kBlock = 65536;
    std::string block;
    block.reserve(kBlock);
    produce([&](std::string_view piece) {
        if (block.size() + piece.size() > kBlock) {
            write(std::string_view(block));
            block.clear();
        }
        if (piece.size() >= kBlock)
            write(piece);
        else
            block += piece;
    });
    write(std::string_view(block));
}

// The one wording of every failed output: "cannot write 'NAME': REASON", or for NAME "-",
// "cannot write standard output: REASON". NAME is shown escaped.
std::string CannotWrite(const std::string& name, const std::string& reason);

// Writes the pieces to `fd` in blocks of 64 KiB. Raises ToolError CannotWrite(name, ...) at the
// first failing write; the pieces after it are not made.
void WritePieces(int fd, const OutputPieces& produce, const std::string& name);

// Writes the pieces to a new file beside the target, syncs it and renames it over the target. A
// symlink at `path` is followed to the file it names, which is replaced while the link stays. An
// existing target that is not a regular file, that may not be written, or that is `input` itself
// is refused before anything is created. Raises ToolError "cannot write 'PATH': REASON", and
// passes on whatever `produce` raises; the temporary file is then gone and the target untouched.
void ReplaceFile(const std::string& path, const OutputPieces& produce, const InputFile* input);
