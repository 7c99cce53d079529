#include "tool/Commands.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "tool/Check.h"
#include "tool/Csv.h"
#include "tool/Files.h"
#include "tool/Play.h"
#include "tool/Source.h"
#include "tool/ToolError.h"

namespace {

constexpr const char* kProgram = "slangquiz-file";

constexpr const char* kMainHelp = R"(Usage: slangquiz-file COMMAND [OPTION]... [FILE]

Makes, reads, checks and plays the question files of the slang quiz. The quiz program reads its
questions from Data.txt in its current directory: Windows-1251 text, every byte stored minus 230
(mod 256), ending before the first stored byte 26. Every six lines form one record: the question,
answers 1 to 4, and the number of the right answer (1 to 4, in the form the program accepts:
blanks before it, a sign, decimal or $/0x hexadecimal digits, nothing after it).

Commands:
  pack SOURCE [-o OUT]          make a scrambled file from a plain UTF-8, CSV or TSV source
  unpack [FILE] [-o OUT]        turn a scrambled file back into the plain format (or CSV)
  check [FILE]                  report what the program will do with every record
  play [FILE] [--seed N]        play the quiz in the terminal with the program's rules

FILE defaults to Data.txt in the current directory. Run 'slangquiz-file COMMAND --help' for the
options of a command.

Options:
  -h, --help       show this help and exit
      --version    show the version and exit

Exit status:
  0  success
  1  a check found errors (pack, check), or the quiz was failed (play)
  2  a usage error, or a file that cannot be read or written
  3  play: the input ended, or the player quit, before the quiz did
)";

constexpr const char* kPackHelp = R"(Usage: slangquiz-file pack [--strict] [--force] [-o OUT] SOURCE

Turns a plain question source into the scrambled question file the program reads.

SOURCE is UTF-8 text (a byte order mark at its start is dropped) in one of two forms:
  - plain: six lines to a record (question, answers 1 to 4, number of the right answer), no
    separators; line breaks CR LF, LF or CR, mixed freely;
  - a name ending in .csv (comma) or .tsv (tab), any letter case: one record per row with the
    columns question, answer 1, answer 2, answer 3, answer 4, number of the right answer.
    Fields may be quoted as in RFC 4180 ("" is a quote inside quotes). Empty lines are
    skipped. Every row has six fields; only the last may have fewer, which gives a short last
    record as in the plain form. A field may not hold a line break.
    The first row is a header, skipped with the note "row 1 taken as a header", only when all
    of these hold: it has six fields; none of the first five is empty; the sixth is not empty,
    holds no digit 0-9 and is no answer number the program accepts (so "$A" is a number); and
    the first field does not end in a question mark. Any other first row is a record.
The text is converted to Windows-1251 and written with CR LF after every line, scrambled.
A NUL character (U+0000) cannot be stored: its stored form is the byte that ends the file.

Before writing, pack runs every check of 'slangquiz-file check' on the result and reports the
findings on standard error as SOURCE:LINE: error|warning: MESSAGE, with lines of SOURCE. When
there is an error (with --strict, an error or a warning), nothing is written (unless --force).
A NUL character, a character that Windows-1251 lacks, and a malformed CSV row are reported as
SOURCE:LINE[:COLUMN]: error: MESSAGE and always stop pack, --force or not.

OUT is written whole or not at all: the bytes go to a new file beside it (named
OUT.slangquiz-file-tmp-XXXXXX), which is synced to disk, given the mode of the old OUT (or
0666 minus the umask for a new one) and then renamed over OUT. Until that rename the old OUT is
untouched; on a failure the new file is removed and the old OUT stays as it was. A symlink at OUT
is followed and the file it names is replaced; the link stays a link. An OUT that is a
directory, a FIFO or a device, that may not be written, or that is the input file itself (the
same file under any name) is refused and nothing is written. A program that has Data.txt open
keeps reading the file it opened, so Data.txt can be replaced while the quiz runs.

Options:
  -o, --output OUT   write to OUT (default Data.txt; - for standard output)
      --strict       let warnings count as errors do
      --force        write even when a check finds errors (the exit status is still 1)
  -h, --help         show this help and exit

Exit status: 0 written (warnings allowed, unless --strict); 1 errors found (nothing written
without --force), or a character or row that cannot be converted; 2 usage error, or SOURCE or OUT
cannot be read or written.
)";

constexpr const char* kUnpackHelp = R"(Usage: slangquiz-file unpack [--csv] [-o OUT] [FILE]

Turns a scrambled question file (default Data.txt) back into its plain lines, decoded exactly as
the program decodes it: the file ends before its first stored byte 26, the text ends at its first
NUL byte, and CR LF, a lone CR and a lone LF each end a line. Lines longer than the 4096 bytes the
program shows are written whole. The Windows-1251 text is written as UTF-8.

Without --csv the output is the plain format, with LF after every line; with --csv it is a header
row and one row per record (RFC 4180 quoting, CR LF after every row; fields with a comma, quote,
line break or blanks at either end are quoted). Lines after the last whole record, or a last
record without its sixth line, give a last row with fewer fields.

'slangquiz-file pack' of the output gives back the same lines, with one exception: the byte
0x98, which Windows-1251 leaves undefined, is written as U+FFFD, and pack refuses that character.

OUT is replaced whole or not at all, as 'slangquiz-file pack --help' describes: a symlink is
followed, a directory, FIFO or device is refused, and so is FILE itself.

Options:
  -o, --output OUT   write to OUT instead of standard output (- is standard output)
      --csv          write CSV instead of the plain format
  -h, --help         show this help and exit

Exit status: 0 written; 2 usage error, or FILE or OUT cannot be read or written.
)";

constexpr const char* kCheckHelp = R"(Usage: slangquiz-file check [--strict] [FILE]

Reads a scrambled question file (default Data.txt) as the program would and reports, on standard
output, what the program will do with it, one finding a line:
  FILE:LINE: error: MESSAGE
  FILE:LINE: warning: MESSAGE
LINE counts from 1 in the plain text, as editors count (the file 'slangquiz-file unpack' writes).
A summary line follows: FILE: N records, E errors, W warnings.

Errors (the program shows an error box, or a question can never be answered right or asked):
  - an answer number that does not convert (the program's own message is quoted): drawn first,
    every answer then fails; drawn later, the question stays, the answer right before is right
    again and the record keeps being drawn, so the quiz can never be passed (unless another
    record with the same question text is asked, which takes it out of the draw);
  - an answer number that converts but is not 1 to 4 (no answer is right);
  - a last record without its sixth line, or no record at all;
  - in a file of more than one record, an empty question text (it can come only first);
  - a question text equal to an earlier record's (only one of the two can be asked);
  - a text larger than the program's line store (64 MiB): the load fails, and this is then the
    only finding.
Warnings (the program shows or reads something other than what was written):
  - 1 to 4 lines after the last record, which are never read;
  - a line longer than 4096 bytes (only the first 4096 are shown and compared);
  - bytes after a NUL byte or after a stored byte 26, which are never read;
  - a single '&' in an answer (the button hides it and underlines the next character);
  - an empty answer, or two equal answers in one record;
  - an answer its button cannot show whole: more lines than the button holds, or a word wider
    than the button (measured with the widths of the program's button font, which the warning
    names);
  - a guessing cue, over 20 or more records: one answer position right in more than 40 % of
    them; one length place among the four answers (longest, second-longest, third-longest,
    shortest; tied answers share their places) right in more than 35 %; the right answer the
    only one with a comma, the only one with brackets, or the only one with Latin letters, in
    more than 15 %;
  - more than 1000 records.

Options:
      --strict   let warnings count for the exit status too
  -h, --help     show this help and exit

Exit status: 0 no errors (and, with --strict, no warnings); 1 errors found; 2 usage error, FILE
cannot be read, or the report cannot be written to standard output.
)";

constexpr const char* kPlayHelp = R"(Usage: slangquiz-file play [--seed N] [--script] [FILE]

Plays the quiz in the terminal with the program's own engine and rules.

Without FILE it does what the program does at start: Data.txt in the current directory is decoded
through the temporary copy Data_Decoder.txt, with the same errors. With FILE, that file is decoded
in memory, without the copy; a FILE that cannot be read is a usage error (status 2). An error the
program would show in a message box is shown, and the quiz goes on exactly as the program's
would: after a failed load every answer fails; after an answer number that does not convert, the
question stays on screen and the button that was right before is right again.

Interactively the question box and the four answers, numbered 1 to 4, are shown. On a terminal
one key is read at a time: 1 to 4 answer; q, Q or Ctrl-D quit (status 3); Ctrl-C interrupts;
every other key, and every key that sends an escape sequence (arrows, function keys, Alt+digit),
is ignored. Without a terminal, lines are read: a line holding a digit 1 to 4 answers, q quits,
any other line is ignored. The quiz ends with the program's failure text or its congratulations
text. Errors go to standard error as "Error: MESSAGE.".

Options:
      --seed N   seed the random generator with N (0 to 4294967295) instead of the clock
      --script   line protocol for machines. Standard output gets one line per event, in UTF-8:
                   clear              the question box is emptied
                   question TEXT      TEXT is added to the question box
                   caption K TEXT     answer button K (1 to 4) now reads TEXT
                   error MESSAGE      an error box, MESSAGE as raised (no full stop added)
                   Next|Passed|Failed the outcome of an answer
                 Each answer is one line of standard input holding 1, 2, 3 or 4; any other
                 line is a usage error (status 2). An answer whose next question fails to load
                 its answer number gives that question's lines and an error line, no outcome.
                 Nothing else is printed.
  -h, --help     show this help and exit

Exit status: 0 passed; 1 failed; 2 usage error, or FILE cannot be read; 3 the input ended or the
player quit first.
)";

// Options of one command: flags, options that take a value, and positional arguments.
class Arguments {
public:
    Arguments(std::string command, const char* help, int argc, char** argv)
        : command_(std::move(command)), help_(help) {
        for (int i = 2; i < argc; ++i) words_.emplace_back(argv[i]);
    }

    // Walks the words; `onOption` gets every option but -h/--help (with its value for those in
    // `valued`) and returns false for one it does not know.
    template <typename OnOption>
    std::vector<std::string> Parse(const std::vector<std::string_view>& valued, OnOption onOption) {
        std::vector<std::string> positional;
        bool optionsEnded = false;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            const std::string& word = words_[i];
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
            if (const auto eq = word.find('=');
                word.rfind("--", 0) == 0 && eq != std::string::npos) {
                name = word.substr(0, eq);
                value = word.substr(eq + 1);
            } else if (word.rfind("--", 0) != 0 && word.size() > 2) {
                name = word.substr(0, 2);  // -oOUT
                value = word.substr(2);
            }
            const bool takesValue =
                std::find(valued.begin(), valued.end(), std::string_view(name)) != valued.end();
            if (takesValue && !value) {
                if (i + 1 >= words_.size()) Usage("option '" + name + "' needs a value");
                value = words_[++i];
            }
            if (!takesValue && value) Usage("option '" + name + "' takes no value");
            if (name == "-h" || name == "--help")
                helpAsked_ = true;
            else if (!onOption(name, value.value_or("")))
                Usage("unknown option '" + word + "'");
        }
        return positional;
    }

    // After Parse: prints the command's help when -h or --help was given.
    bool ShowHelpIfAsked() const {
        if (helpAsked_) std::cout << help_;
        return helpAsked_;
    }

    [[noreturn]] void Usage(const std::string& message) const {
        throw ToolError(command_ + ": " + message + "\nTry '" + kProgram + " " + command_ +
                        " --help'.");
    }

private:
    std::string command_;
    const char* help_;
    bool helpAsked_ = false;
    std::vector<std::string> words_;
};

std::optional<std::string> AtMostOne(const Arguments& args, const std::vector<std::string>& files) {
    if (files.size() > 1) args.Usage("too many files: '" + files[1] + "'");
    if (files.empty()) return std::nullopt;
    return files[0];
}

LineNumbering PlainNumbering() {
    return [](std::size_t line) { return line + 1; };
}

int Pack(int argc, char** argv) {
    Arguments args("pack", kPackHelp, argc, argv);
    std::string out = kQuestionFileName;
    bool force = false;
    bool strict = false;
    const auto files =
        args.Parse({"-o", "--output"}, [&](const std::string& name, const std::string& value) {
            if (name == "-o" || name == "--output")
                out = value;
            else if (name == "--force")
                force = true;
            else if (name == "--strict")
                strict = true;
            else
                return false;
            return true;
        });
    if (args.ShowHelpIfAsked()) return 0;
    const auto source = AtMostOne(args, files);
    if (!source) args.Usage("no SOURCE given");

    InputFile input;
    const PlainSource plain = [&] {
        try {
            return ReadSource(*source, ReadWholeFile(*source, &input));
        } catch (const SourceError& e) {
            std::cerr << *source << ':' << e.Line();
            if (e.Column() != 0) std::cerr << ':' << e.Column();
            std::cerr << ": error: " << e.what() << '\n';
            throw;
        }
    }();
    if (plain.headerLine != 0) {
        std::cerr << *source << ':' << plain.headerLine << ": note: row 1 taken as a header\n";
    }
    const std::string stored = EncodeBytes(plain.text);
    const CheckReport report =
        CheckStoredFile(stored, [&](std::size_t line) { return plain.SourceLine(line); });
    PrintFindings(std::cerr, *source, report);
    const std::size_t errors = report.Count(Finding::Severity::Error);
    // With --strict a warning stops pack as an error does.
    const std::size_t warnings = strict ? report.Count(Finding::Severity::Warning) : 0;
    if (errors + warnings != 0 && !force) {
        std::cerr << kProgram << ": pack: " << errors << (errors == 1 ? " error" : " errors");
        if (strict) std::cerr << " and " << warnings << (warnings == 1 ? " warning" : " warnings");
        std::cerr << " in '" << *source << "'; nothing written (--force writes anyway)\n";
        return 1;
    }
    WriteWholeFile(out, stored, &input);
    return errors + warnings == 0 ? 0 : 1;
}

int Unpack(int argc, char** argv) {
    Arguments args("unpack", kUnpackHelp, argc, argv);
    std::string out = "-";
    bool csv = false;
    const auto files =
        args.Parse({"-o", "--output"}, [&](const std::string& name, const std::string& value) {
            if (name == "-o" || name == "--output")
                out = value;
            else if (name == "--csv")
                csv = true;
            else
                return false;
            return true;
        });
    if (args.ShowHelpIfAsked()) return 0;
    const std::string file = AtMostOne(args, files).value_or(kQuestionFileName);
    InputFile input;
    // Decoded in place and read a line at a time: no copy of the text, nothing kept per line.
    const std::string plain = DecodeInPlace(ReadWholeFile(file, &input));

    // Written as it is made: the UTF-8 text can be three times the plain one (0x88 is "€").
    WriteWholeFile(
        out,
        [&](const auto& put) {
            if (!csv) {
                ForEachLine(plain, [&](std::string_view line) {
                    put(Cp1251ToUtf8(line));
                    put("\n");
                });
                return;
            }
            put("question,answer 1,answer 2,answer 3,answer 4,right answer\r\n");
            std::size_t i = 0;
            bool firstEmpty = false;
            const auto endRow = [&](std::size_t fields) {
                // A row of one empty field would read as an empty line, which is no row.
                if (fields == 1 && firstEmpty) put("\"\"");
                put("\r\n");
            };
            ForEachLine(plain, [&](std::string_view line) {
                if (i % 6 != 0) put(",");
                firstEmpty = i % 6 == 0 && line.empty();
                put(CsvQuote(Cp1251ToUtf8(line), ','));
                if (++i % 6 == 0) endRow(6);
            });
            if (i % 6 != 0) endRow(i % 6);
        },
        &input);
    return 0;
}

int Check(int argc, char** argv) {
    Arguments args("check", kCheckHelp, argc, argv);
    bool strict = false;
    const auto files = args.Parse({}, [&](const std::string& name, const std::string&) {
        if (name == "--strict")
            strict = true;
        else
            return false;
        return true;
    });
    if (args.ShowHelpIfAsked()) return 0;
    const std::string file = AtMostOne(args, files).value_or(kQuestionFileName);
    // Streamed: a hostile file can have a finding on every one of its millions of lines.
    const CheckReport report =
        CheckStoredFile(ReadWholeFile(file), PlainNumbering(),
                        [&](const Finding& f) { PrintFinding(std::cout, file, f); });
    PrintSummary(std::cout, file, report);
    if (report.Count(Finding::Severity::Error) != 0) return 1;
    if (strict && report.Count(Finding::Severity::Warning) != 0) return 1;
    return 0;
}

int Play(int argc, char** argv) {
    Arguments args("play", kPlayHelp, argc, argv);
    PlayOptions options;
    const auto files =
        args.Parse({"--seed"}, [&](const std::string& name, const std::string& value) {
            if (name == "--seed") {
                std::uint32_t seed = 0;
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), seed);
                if (error != std::errc() || end != value.data() + value.size()) {
                    args.Usage("--seed needs a number from 0 to 4294967295, not '" + value + "'");
                }
                options.seed = seed;
            } else if (name == "--script") {
                options.script = true;
            } else {
                return false;
            }
            return true;
        });
    if (args.ShowHelpIfAsked()) return 0;
    options.file = AtMostOne(args, files);
    return PlayQuiz(options);
}

}  // namespace

int RunTool(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "pack") return Pack(argc, argv);
        if (command == "unpack") return Unpack(argc, argv);
        if (command == "check") return Check(argc, argv);
        if (command == "play") return Play(argc, argv);
        if (command == "-h" || command == "--help" || command == "help") {
            std::cout << kMainHelp;
            return 0;
        }
        if (command == "--version") {
            std::cout << kProgram << ' ' << SLANGQUIZ_VERSION << '\n';
            return 0;
        }
        std::cerr << kProgram << ": "
                  << (command.empty() ? "no command given" : "unknown command '" + command + "'")
                  << "\nTry '" << kProgram << " --help'.\n";
        return 2;
    } catch (const ToolError& e) {
        std::cout.flush();
        std::cerr << kProgram << ": " << e.what() << '\n';
        return 2;
    } catch (const SourceError&) {
        return 1;  // already reported with its position
    }
}
