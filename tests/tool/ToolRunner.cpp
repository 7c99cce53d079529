/*
 * Runs an executable as a child process with its three standard streams on files, waits for it to
 * end, and returns its status and both outputs. RunTool goes through RunToolFrom; that and
 * RunToolWithEnvironment both end in Run and differ in the executable and the environment block
 * they hand it. Run keeps the stream files in a TempDir of its own, so they are gone once their
 * text is in the ToolResult. Scramble stands apart and makes the stored bytes that tests write
 * into data files.
 */
#include "ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slangquiz-tool-XXXXXX");
    // mkdtemp writes the name it chose over the X's in place, so `pattern` holds the real path
    // only after the call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, remove_all does not throw for a file it cannot remove; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::filesystem::path ToolExecutable() {
    return SLANGQUIZ_FILE;
}

ToolResult RunTool(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                   const std::string& input) {
    return RunToolFrom(ToolExecutable(), args, cwd, input);
}

namespace {

ToolResult Run(const std::filesystem::path& executable, const std::vector<std::string>& args,
               const std::filesystem::path& cwd, const std::string& input, char** env) {
    // Standard streams go through files outside `cwd`, so the tool's directory holds only what
    // it made itself, and no pipe can fill up.
    TempDir io;
    io.Write("in", input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (io / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (io / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (io / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> words = {executable.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into `words`, which must not grow from here on: growth could move the
    // strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, words[0].c_str(), &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
    int wstatus = 0;
    // waitpid also returns -1 when a signal interrupts it, so the wait is taken up again.
    while (::waitpid(pid, &wstatus, 0) < 0) {
    }
    ToolResult result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    result.out = io.Read("out");
    result.err = io.Read("err");
    return result;
}

}  // namespace

ToolResult RunToolFrom(const std::filesystem::path& executable,
                       const std::vector<std::string>& args, const std::filesystem::path& cwd,
                       const std::string& input) {
    return Run(executable, args, cwd, input, environ);
}

ToolResult RunToolWithEnvironment(const std::vector<std::string>& args,
                                  const std::filesystem::path& cwd,
                                  const std::vector<std::string>& environment,
                                  const std::string& input) {
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        // The '=' stays in the name, so that a given "PATHS=x" does not replace PATH.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment) replaced |= given.rfind(name, 0) == 0;
        if (!replaced) variables.push_back(variable);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> env;
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    return Run(ToolExecutable(), args, cwd, input, env.data());
}

std::string Scramble(const std::string& plain) {
    std::string stored = plain;
    // Conversion to char wraps modulo 256: 'a' is 97, 97 - 230 = -133, stored as 123.
    for (char& c : stored) c = static_cast<char>(static_cast<unsigned char>(c) - 230);
    return stored;
}
