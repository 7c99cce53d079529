/*
 * Turns the command line of play into a PlayOptions and hands it to PlayQuiz, whose result becomes
 * the exit status. One static table describes the options and one CommandInfo holds the help
 * around them; the argument parser is built from that same description, so parsing and help share
 * one source. Parsing comes first, then a request for help, then the file operand, and only then
 * does the quiz start.
 */
#include <charconv>
#include <cstdint>
#include <string>

#include "tool/Commands.h"
#include "tool/Play.h"
#include "tool/Text.h"

namespace {

// Each name here is compared again as a string in RunPlay, which has no branch for an unknown one:
// an option added only to this table would change nothing. The event lines listed under --script
// are the ones ScriptPlayer prints, so the two change together.
constexpr OptionInfo kOptions[] = {
    {nullptr, "--seed", "N",
     N_("seed the random generator with N (0 to 4294967295) instead of the clock")},
    {nullptr, "--script", nullptr,
     N_(R"(line protocol for machines. Standard output gets one line per event, in UTF-8:
  clear              the question box is emptied
  question TEXT      TEXT is added to the question box
  caption K TEXT     answer button K (1 to 4) now reads TEXT
  error MESSAGE      an error box, MESSAGE as raised (no full stop added)
  Next|Passed|Failed the outcome of an answer
Each answer is one line of standard input holding 1, 2, 3 or 4; any other
line is a usage error (status 2). An answer whose next question fails to load
its answer number gives that question's lines and an error line, no outcome.
Nothing else is printed. On a terminal, TEXT and MESSAGE are escaped as
in the screen for people; elsewhere they are as the file has them.)")},
};

}  // namespace

// The statuses 0, 1 and 3 promised at the end are the values PlayQuiz returns.
const CommandInfo kPlayCommand{
    "play",
    "[FILE]",
    N_("play the quiz in the terminal with the program's rules"),
    N_(R"(Plays the quiz in the terminal with the program's own engine and rules.

Without FILE it does what the program does at start: Data.txt in the current directory is decoded
through the temporary copy Data_Decoder.txt, with the same errors. With FILE, that file is decoded
in memory, without the copy; a FILE that cannot be read is a usage error (status 2), and so is a
question source (what pack reads), named as one. An error the program would show in a message box
is shown, and the quiz goes on exactly as the program's would: after a failed load every answer
fails; after an answer number that does not convert, the question stays on screen and the button
that was right before is right again.

Interactively the question box and the four answers, numbered 1 to 4, are shown. On a terminal
one key is read at a time: 1 to 4 answer; q, Q or Ctrl-D quit (status 3); Ctrl-C interrupts;
every other key, and every key that sends an escape sequence (arrows, function keys, Alt+digit),
is ignored. Without a terminal, lines are read: a line holding a digit 1 to 4 answers, q quits,
any other line is ignored. The quiz ends with the program's failure text or its congratulations
text. Errors go to standard error as "Error: MESSAGE.". Characters of the file that a terminal
would act on (controls, escape sequences, bidirectional marks) are shown escaped, as \x1b or
\u202e. Play gives the terminal back as it was however it ends, a signal from outside included,
and while it is stopped.
)"),
    kOptions,
    N_(R"(Exit status: 0 passed; 1 failed; 2 usage error, or FILE cannot be read; 3 the input ended or the
player quit first.
)"),
};

int RunPlay(int argc, char** argv) {
    Arguments args(kPlayCommand, argc, argv);
    PlayOptions options;
    const auto files = args.Parse([&](std::string_view name, const std::string& value) {
        if (name == "--seed") {
            std::uint32_t seed = 0;
            // Nothing is skipped or wrapped: "-1", " 5" and an empty value fail to convert, and
            // 4294967296 is out of range.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), seed);
            // "12x" converts to 12 without an error but stops at the x, so the end has to be
            // compared too.
            if (error != std::errc() || end != value.data() + value.size())
                args.Usage(Format("--seed needs a number from 0 to 4294967295, not '{1}'", value));
            // Seed 0 is a seed like the others; only an option left out means the clock.
            options.seed = seed;
        } else if (name == "--script") {
            options.script = true;
        }
    });
    if (args.ShowHelpIfAsked()) return 0;
    // Without an operand this stays empty, which makes PlayQuiz load Data.txt from the current
    // directory.
    options.file = args.AtMostOne(files);
    return PlayQuiz(options);
}
