#pragma once
// The subcommands of slangquiz-file.

// The whole tool: argv[1] names the command. Returns the exit status: 0 success, 1 a check found
// errors or a quiz was failed, 2 a usage error or a file that cannot be read or written, 3 the
// input of play ended first. Messages go to standard error.
int RunTool(int argc, char** argv);
