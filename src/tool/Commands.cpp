/*
 * Picks the subcommand named by argv[1], runs it and maps failures to exit statuses. kCommands
 * ties each command's description to its function, and both the dispatch in RunTool and the
 * command list in MainHelp walk that table, so a new row serves both. Help and version text go to
 * standard output with status 0, while complaints go to standard error.
 */
#include "tool/Commands.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

struct Command {
    // A reference, so the table copies no description and does not depend on the order in which
    // the command files initialise theirs.
    const CommandInfo& info;
    int (*run)(int argc, char** argv);
};

const Command kCommands[] = {
    {kPackCommand, RunPack},
    {kUnpackCommand, RunUnpack},
    {kCheckCommand, RunCheck},
    {kPlayCommand, RunPlay},
};

constexpr OptionInfo kMainOptions[] = {
    {nullptr, "--version", nullptr, N_("show the version and exit")},
};

constexpr const char* kMainDescription = N_(
    R"(Makes, reads, checks and plays the question files of the slang quiz. The quiz program reads its
questions from Data.txt in its current directory: Windows-1251 text, every byte stored minus 230
(mod 256), ending before the first stored byte 26. Every six lines form one record: the question,
answers 1 to 4, and the number of the right answer (1 to 4, in the form the program accepts:
blanks before it, a sign, decimal or $/0x hexadecimal digits, nothing after it).
)");

constexpr const char* kMainFooter = N_(
    R"(FILE defaults to Data.txt in the current directory. Run 'slangquiz-file COMMAND --help' for the
options of a command. Messages are in the language of the locale (LC_ALL, LC_MESSAGES, LANG,
LANGUAGE) when the tool has it, Russian for now, and in English otherwise.
)");

constexpr const char* kMainExitStatus = N_(R"(Exit status:
  0  success
  1  a check found errors (pack, check), or the quiz was failed (play)
  2  a usage error, or a file that cannot be read or written
  3  play: the input ended, or the player quit, before the quiz did
)");

std::string MainHelp() {
    // The width of the longest "name operands" pair, where the 1 is the blank between them. For
    // "check [FILE]" that is 5 + 1 + 6 = 12.
    std::size_t width = 0;
    for (const Command& c : kCommands)
        width = std::max(width,
                         std::string(c.info.name).size() + 1 + std::string(c.info.operands).size());
    std::string commands;
    for (const Command& c : kCommands) {
        std::string line = "  " + std::string(c.info.name) + " " + c.info.operands;
        // Two columns of indent, the widest pair, then three blanks before the summary: with a
        // width of 12, every summary starts after 17 columns. The resize pads and cannot cut,
        // since no line is longer than 2 + width.
        line.resize(2 + width + 3, ' ');
        commands += line + Tr(c.info.summary) + "\n";
    }
    return std::string(Tr("Usage: slangquiz-file COMMAND [OPTION]... [FILE]")) + "\n\n" +
           Tr(kMainDescription) + "\n" + Tr("Commands:") + "\n" + commands + "\n" +
           Tr(kMainFooter) + "\n" + Tr("Options:") + "\n" + OptionLines(kMainOptions) + "\n" +
           Tr(kMainExitStatus);
}

}  // namespace

int RunTool(int argc, char** argv) {
    try {
        // An empty first argument is treated like a missing one and gets the "no command given"
        // message.
        const std::string command = argc > 1 ? argv[1] : "";
        for (const Command& c : kCommands) {
            // The whole argv is passed on, command name included, as the Run functions expect.
            if (command == c.info.name) return c.run(argc, argv);
        }
        if (command == "-h" || command == "--help" || command == "help") {
            std::cout << MainHelp();
            return 0;
        }
        if (command == "--version") {
            std::cout << "slangquiz-file " << SLANGQUIZ_VERSION << '\n';
            return 0;
        }
        std::cerr << (command.empty()
                          ? std::string(Tr("slangquiz-file: no command given"))
                          : Format("slangquiz-file: unknown command '{1}'", Escaped(command)))
                  << '\n'
                  << Tr("Try 'slangquiz-file --help'.") << '\n';
        return 2;
    } catch (const ToolError& e) {
        std::cerr << "slangquiz-file: " << EscapedKeepingLines(e.what()) << '\n';
        return 2;
    } catch (const SourceError&) {
        return 1;  // already reported with its position
    }
}
