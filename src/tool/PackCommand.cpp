#include <iostream>
#include <string>

#include "quiz/QuestionFile.h"
#include "runtime/Cp1251.h"
#include "tool/Check.h"
#include "tool/Commands.h"
#include "tool/Files.h"
#include "tool/Source.h"
#include "tool/StandardStreams.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

constexpr OptionSpec kOptions[] = {
    {"-o", "--output", "OUT", "write to OUT (default Data.txt; - for standard output)"},
    {nullptr, "--strict", nullptr, "let warnings count as errors do"},
    {nullptr, "--force", nullptr,
     "write even when a check finds errors (the exit status is still 1)"},
};

}  // namespace

const CommandSpec kPackCommand{
    "pack",
    "SOURCE",
    "make a scrambled file from a plain UTF-8, CSV or TSV source",
    R"(Turns a plain question source into the scrambled question file the program reads.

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
)",
    kOptions,
    R"(Exit status: 0 written (warnings allowed, unless --strict); 1 errors found (nothing written
without --force), or a character or row that cannot be converted; 2 usage error, or SOURCE or OUT
cannot be read or written.
)",
};

int RunPack(int argc, char** argv) {
    Arguments args(kPackCommand, argc, argv);
    std::string out = kQuestionFileName;
    bool force = false;
    bool strict = false;
    const auto files = args.Parse([&](std::string_view name, const std::string& value) {
        if (name == "--output")
            out = value;
        else if (name == "--force")
            force = true;
        else if (name == "--strict")
            strict = true;
    });
    if (args.ShowHelpIfAsked()) return 0;
    const auto source = args.AtMostOne(files);
    if (!source) args.Usage("no SOURCE given");

    InputFile input;
    const PlainSource plain = [&] {
        try {
            return ReadSource(*source, ReadWholeFile(*source, &input));
        } catch (const SourceError& e) {
            std::cerr << (e.Column() != 0
                              ? Format("{1}:{2}:{3}: error: {4}", Escaped(*source), e.Line(),
                                       e.Column(), Escaped(e.what()))
                              : Format("{1}:{2}: error: {3}", Escaped(*source), e.Line(),
                                       Escaped(e.what())))
                      << '\n';
            throw;
        }
    }();
    if (plain.headerLine != 0)
        std::cerr << Format("{1}:{2}: note: row 1 taken as a header", Escaped(*source),
                            plain.headerLine)
                  << '\n';
    const std::string stored = EncodeBytes(plain.text);
    // Streamed, as check does: a source of blank lines has a finding on nearly every line.
    const CheckReport report = CheckStoredFile(
        std::string(stored), [&](std::size_t line) { return plain.SourceLine(line); },
        [&](const Finding& f) { PrintFinding(std::cerr, *source, f); });
    const std::size_t errors = report.Count(Finding::Severity::Error);
    // With --strict a warning stops pack as an error does.
    const std::size_t warnings = strict ? report.Count(Finding::Severity::Warning) : 0;
    if (errors + warnings != 0 && !force) {
        const std::string errorCount = Counted(errors, "{1} error", "{1} errors");
        std::cerr << (strict ? Format("slangquiz-file: pack: {1} and {2} in '{3}'; nothing written "
                                      "(--force writes anyway)",
                                      errorCount, Counted(warnings, "{1} warning", "{1} warnings"),
                                      Escaped(*source))
                             : Format("slangquiz-file: pack: {1} in '{2}'; nothing written "
                                      "(--force writes anyway)",
                                      errorCount, Escaped(*source)))
                  << '\n';
        return 1;
    }
    // The findings are out before the file is written, however that ends; findings that could
    // not be reported leave nothing written.
    RequireStandardStreams();
    WriteWholeFile(out, stored, &input);
    return errors + warnings == 0 ? 0 : 1;
}
