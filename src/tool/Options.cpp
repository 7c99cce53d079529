/*
 * Turns a command's words into options and operands and builds its help, both from the command's
 * one option table. The constructor copies the words, Parse splits and checks them and hands the
 * options to a callback, and the caller then asks ShowHelpIfAsked before it looks at the operands.
 * Mistakes on the command line leave as a ToolError thrown by Usage.
 */
#include "tool/Options.h"

#include <algorithm>
#include <iostream>

#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

// Kept out of the commands' own tables: OptionLines appends it, and Parse recognises it by its
// address.
constexpr OptionInfo kHelpOption{"-h", "--help", nullptr, N_("show this help and exit")};

// Four spaces stand in for "-o, ", so that the long names line up with and without a short one.
std::string OptionName(const OptionInfo& o) {
    std::string name = o.shortName ? std::string(o.shortName) + ", " : "    ";
    name += o.longName;
    if (o.value) name += std::string(" ") + o.value;
    return name;
}

// How the usage line names the option: "--strict", "-o OUT".
std::string UsageName(const OptionInfo& o) {
    std::string name = o.shortName ? o.shortName : o.longName;
    if (o.value) name += std::string(" ") + o.value;
    return "[" + name + "]";
}

const OptionInfo* FindOption(std::span<const OptionInfo> options, std::string_view name) {
    if (name == kHelpOption.shortName || name == kHelpOption.longName) return &kHelpOption;
    for (const OptionInfo& o : options) {
        // shortName may be null, and comparing a string_view with a null pointer is undefined, so
        // it is tested first.
        if ((o.shortName && name == o.shortName) || name == o.longName) return &o;
    }
    return nullptr;
}

}  // namespace

std::string OptionLines(std::span<const OptionInfo> options) {
    std::vector<OptionInfo> all(options.begin(), options.end());
    all.push_back(kHelpOption);
    std::size_t width = 0;
    for (const OptionInfo& o : all) width = std::max(width, OptionName(o).size());
    // Two spaces before the name and at least three after it: with "    --encoding ENC" (18) as
    // the widest, the help starts after 23 characters. The resize below therefore only pads, never
    // cuts.
    const std::size_t column = 2 + width + 3;
    std::string lines;
    for (const OptionInfo& o : all) {
        std::string name = "  " + OptionName(o);
        name.resize(column, ' ');
        lines += name;
        for (const char* c = Tr(o.help); *c; ++c) {
            lines += *c;
            if (*c == '\n') lines += std::string(column, ' ');
        }
        lines += '\n';
    }
    return lines;
}

std::string HelpText(const CommandInfo& command) {
    std::string usage = command.name;
    for (const OptionInfo& o : command.options) usage += " " + UsageName(o);
    usage += " " + std::string(command.operands);
    const std::string help = Format("Usage: slangquiz-file {1}", usage) + "\n\n" +
                             Tr(command.description) + "\n" + Tr("Options:") + "\n" +
                             OptionLines(command.options) + "\n" + Tr(command.exitStatus);
    return command.fill ? command.fill(help) : help;
}

Arguments::Arguments(const CommandInfo& command, int argc, char** argv) : command_(command) {
    for (int i = 2; i < argc; ++i) words_.emplace_back(argv[i]);
}

std::vector<std::string> Arguments::Parse(
    const std::function<void(std::string_view longName, const std::string& value)>& onOption) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::string& word = words_[i];
        // A lone "-" is too short to be an option and stays an operand.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word;
        std::optional<std::string> value;
        // Split at the first '='. "--output=" gives a value that is present but empty, so the next
        // word is not taken for it.
        if (const auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        } else if (word.rfind("--", 0) != 0 && word.size() > 2) {
            name = word.substr(0, 2);  // -oOUT
            value = word.substr(2);
        }
        const OptionInfo* option = FindOption(command_.options, name);
        const bool takesValue = option && option->value;
        if (takesValue && !value) {
            if (i + 1 >= words_.size()) Usage(Format("option '{1}' needs a value", name));
            // The next word is taken whatever it looks like: in "-o --strict" the value is
            // "--strict".
            value = words_[++i];
        }
        if (!takesValue && value) Usage(Format("option '{1}' takes no value", name));
        // Only noted here; the walk goes on, so a wrong option after -h still raises a usage
        // error.
        if (option == &kHelpOption)
            helpAsked_ = true;
        else if (option)
            onOption(option->longName, value.value_or(""));
        else
            Usage(Format("unknown option '{1}'", word));
    }
    return positional;
}

bool Arguments::ShowHelpIfAsked() const {
    if (helpAsked_) std::cout << HelpText(command_);
    return helpAsked_;
}

std::optional<std::string> Arguments::AtMostOne(const std::vector<std::string>& files) const {
    if (files.size() > 1) Usage(Format("too many files: '{1}'", files[1]));
    if (files.empty()) return std::nullopt;
    return files[0];
}

void Arguments::Usage(const std::string& message) const {
    throw ToolError(Format("{1}: {2}\nTry 'slangquiz-file {1} --help'.", command_.name, message));
}
