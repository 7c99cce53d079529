#pragma once
// Replacing a file whole: the old file stays exactly as it was until the new one is complete on
// disk.

#include <sys/types.h>

#include <string>
#include <string_view>

// The file a command read, which its output must never replace.
struct InputFile {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

// Writes `bytes` to a new file beside the target, syncs it and renames it over the target. A
// symlink at `path` is followed to the file it names, which is replaced while the link stays. An
// existing target that is not a regular file, that may not be written, or that is `input` itself
// is refused before anything is created. Raises ToolError "cannot write 'PATH': REASON"; the
// temporary file is then gone and the target untouched.
void ReplaceFile(const std::string& path, std::string_view bytes, const InputFile* input);
