#pragma once
// The subcommands of slangquiz-file, one file each: PackCommand.cpp, UnpackCommand.cpp,
// CheckCommand.cpp, PlayCommand.cpp.

#include "tool/Options.h"

// Each takes the tool's whole argv (argv[1] is the command's name) and returns its exit status.
extern const CommandInfo kPackCommand;
int RunPack(int argc, char** argv);
extern const CommandInfo kUnpackCommand;
int RunUnpack(int argc, char** argv);
extern const CommandInfo kCheckCommand;
int RunCheck(int argc, char** argv);
extern const CommandInfo kPlayCommand;
int RunPlay(int argc, char** argv);

// The whole tool: argv[1] names the command. Returns the exit status: 0 success, 1 a check found
// errors or a quiz was failed, 2 a usage error or a file that cannot be read or written, 3 the
// input of play ended first. Messages go to standard error.
int RunTool(int argc, char** argv);
