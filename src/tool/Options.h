#pragma once
// A command's options, declared once: the parser and the help text are both made from the table.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionInfo {
    const char* shortName;  // "-o", or nullptr
    const char* longName;   // "--output"
    const char* value;      // what the option takes, as the help names it ("OUT"), or nullptr
    // Its line in the help; a further line of it ("\n") is indented under the first.
    const char* help;
};

struct CommandInfo {
    const char* name;      // "pack"
    const char* operands;  // "SOURCE", "[FILE]"
    const char* summary;   // its line in the tool's own help
    // The help between the usage line and the options, and the exit status after them.
    const char* description;
    std::span<const OptionInfo> options;  // -h, --help comes after these
    const char* exitStatus;
    // Applied to the whole help, when given: fills in what the texts above name.
    std::string (*fill)(std::string_view help) = nullptr;
};

// "Usage: slangquiz-file NAME [OPTION...] OPERANDS", the description, an "Options:" list with the
// help's column one past the widest option, then the exit status.
std::string HelpText(const CommandInfo& command);

// The "Options:" lines for `options`, as HelpText lays them out.
std::string OptionLines(std::span<const OptionInfo> options);

class Arguments {
public:
    Arguments(const CommandInfo& command, int argc, char** argv);

    // Walks the words; `onOption` gets every option of the command's table (by its long name,
    // with its value when it takes one) but -h/--help. Raises a usage error for an option the
    // table lacks, a value missing or given to an option that takes none.
    std::vector<std::string> Parse(
        const std::function<void(std::string_view longName, const std::string& value)>& onOption);

    // After Parse: prints the command's help when -h or --help was given.
    bool ShowHelpIfAsked() const;

    // At most one positional argument, the file.
    std::optional<std::string> AtMostOne(const std::vector<std::string>& files) const;

    // Raises ToolError "COMMAND: MESSAGE" and the line that points to the command's help.
    [[noreturn]] void Usage(const std::string& message) const;

private:
    const CommandInfo& command_;
    bool helpAsked_ = false;
    std::vector<std::string> words_;
};
