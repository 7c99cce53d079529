/*
 * Reads one stored question file, decodes it in place and streams its lines out as UTF-8, either
 * plain or as CSV rows. The option table and command description feed the argument parser, which
 * runs first, so that help and usage errors come before any file is touched. Reading also fills an
 * InputFile with the identity of the source, which travels on to the writer so that the same file
 * is not overwritten. Failures leave as exceptions, so the one status returned here is 0.
 */
#include <unistd.h>

#include <string>
#include <string_view>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "tool/Commands.h"
#include "tool/Csv.h"
#include "tool/FileKind.h"
#include "tool/Files.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

// The callback in RunUnpack compares the long names, so a name changed here has to change there
// too.
constexpr OptionInfo kOptions[] = {
    {"-o", "--output", "OUT", N_("write to OUT instead of standard output (- is standard output)")},
    {nullptr, "--csv", nullptr, N_("write CSV instead of the plain format")},
};

}  // namespace

const CommandInfo kUnpackCommand{
    "unpack",
    "[FILE]",
    N_("turn a scrambled file back into the plain format (or CSV)"),
    N_(R"(Turns a scrambled question file (default Data.txt) back into its plain lines, decoded exactly as
the program decodes it: the file ends before its first stored byte 26, the text ends at its first
NUL byte, and CR LF, a lone CR and a lone LF each end a line. Lines longer than the 4096 bytes the
program shows are written whole. The Windows-1251 text is written as UTF-8.

Without --csv the output is the plain format, with LF after every line; with --csv it is a header
row and one row per record (RFC 4180 quoting, CR LF after every row; fields with a comma, quote,
line break or blanks at either end are quoted, and so is an empty question, as ""). Lines after
the last whole record, or a last record without its sixth line, give a last row with fewer
fields.

'slangquiz-file pack' of the output gives back the same lines, with one exception: the byte
0x98, which Windows-1251 leaves undefined, is written as U+FFFD, and pack refuses that character.

OUT is replaced whole or not at all, as 'slangquiz-file pack --help' describes: a symlink is
followed, a directory, FIFO or device is refused, and so is FILE itself, also as standard output.
On a terminal, characters it would act on (controls, escape sequences, bidirectional marks) are
shown escaped, as \x1b or \u202e; a file or a pipe gets the text as it is. A question source
(what pack reads) given as FILE is refused, named as one.
)"),
    kOptions,
    N_(R"(Exit status: 0 written; 2 usage error, or FILE or OUT cannot be read or written.
)"),
};

int RunUnpack(int argc, char** argv) {
    Arguments args(kUnpackCommand, argc, argv);
    // Leaving the option out and giving "-" end in the same value, which the terminal test and
    // WriteWholeFile both take as standard output.
    std::string out = "-";
    bool csv = false;
    const auto files = args.Parse([&](std::string_view name, const std::string& value) {
        if (name == "--output")
            out = value;
        else if (name == "--csv")
            csv = true;
    });
    // Asked before the operand is looked at, so help is given even where the default file does not
    // exist.
    if (args.ShowHelpIfAsked()) return 0;
    const std::string file = args.AtMostOne(files).value_or(kQuestionFileName);
    InputFile input;
    // The program reads no further than the first byte 26.
    std::string stored = ReadStoredFile(file, &input).bytes;
    // Both tests have to agree before a file is refused: bytes that look scrambled are decoded
    // whatever the second test would say, and bytes that look like neither are decoded too.
    if (!LooksScrambled(stored) && LooksLikeSource(file, stored)) {
        throw ToolError(
            Format("unpack: '{1}' is a question source already, not a question file "
                   "made by pack: 'slangquiz-file pack {1}' makes one of it",
                   file));
    }
    // Decoded in place and read a line at a time: no copy of the text, nothing kept per line.
    const std::string plain = DecodeInPlace(std::move(stored));

    // A terminal is shown the text with its controls escaped; a file or a pipe gets it as it is.
    const bool terminal = out == "-" && ::isatty(STDOUT_FILENO) == 1;
    // Escaping follows the conversion, so it works on UTF-8 text. In CSV mode the writer gets the
    // line already escaped.
    const auto text = [&](std::string_view line) {
        return terminal ? EscapedKeepingLayout(Cp1251ToUtf8(line)) : Cp1251ToUtf8(line);
    };
    // Written as it is made: the UTF-8 text can be three times the plain one (0x88 is "€").
    WriteWholeFile(
        out,
        [&](const auto& put) {
            if (!csv) {
                ForEachLine(plain, [&](std::string_view line) {
                    put(text(line));
                    put("\n");
                });
                // Leaves only the producer; WriteWholeFile still has to complete the output.
                return;
            }
            CsvRecordWriter writer(put);
            ForEachLine(plain, [&](std::string_view line) { writer.Line(text(line)); });
            // Has to follow the last line, since the text may end in the middle of a record.
            writer.Finish();
        },
        &input);
    return 0;
}
