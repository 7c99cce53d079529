#pragma once
// A quiz played in the terminal with the program's own engine and rules.

#include <cstdint>
#include <optional>
#include <string>

struct PlayOptions {
    // Empty: Data.txt in the current directory through DecodeQuestionFile, temporary copy
    // included, as the program does at start. Otherwise this file, decoded in memory.
    std::optional<std::string> file;
    // Empty: seeded from the clock, as the program does.
    std::optional<std::uint32_t> seed;
    // Line protocol for machines instead of the screen for people.
    bool script = false;
};

// Plays on standard input and output; returns the exit status: 0 passed, 1 failed, 3 the input
// ended (or the player quit) first. Raises ToolError when `file` cannot be read or an input line
// of the script is not an answer.
int PlayQuiz(const PlayOptions& options);
