#pragma once
// Runs the real slangquiz-file executable in a directory of its own.

#include <filesystem>
#include <string>
#include <vector>

struct ToolResult {
    int status = -1;  // exit status; 128 + N when killed by signal N
    std::string out;
    std::string err;
};

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

// slangquiz-file ARGS with `input` on standard input, in directory `cwd`.
ToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                   const std::string& input = "");
// The same with another copy of the executable: one that a user without access to the build
// directory can run.
ToolResult RunToolFrom(const std::filesystem::path& executable,
                       const std::vector<std::string>& args, const std::filesystem::path& cwd,
                       const std::string& input = "");
// The same with `environment` ("NAME=VALUE" each) in place of those variables of the test's own.
ToolResult RunToolWithEnvironment(const std::vector<std::string>& args,
                                  const std::filesystem::path& cwd,
                                  const std::vector<std::string>& environment,
                                  const std::string& input = "");
// Where the tests find the executable.
std::filesystem::path ToolExecutable();

// The stored form of plain bytes, written out from the file format rather than taken from the
// engine: every byte minus 230, modulo 256.
std::string Scramble(const std::string& plain);
