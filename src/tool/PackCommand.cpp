/*
 * Converts a question source to the scrambled form, checks the result and writes it out. The data
 * goes one way: the source's bytes become plain text with notes, the text becomes the stored
 * bytes, and those same bytes are first checked and then written. Notes, findings and the closing
 * count go to standard error. Found errors, or warnings under --strict, end the run before the
 * write unless --force is given, while a source that cannot be converted ends it by an exception
 * that --force does not hold back.
 */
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

// RunPack tells these apart by their long names in a chain without a final else, so an option
// added here without a branch there is accepted and silently ignored.
constexpr OptionInfo kOptions[] = {
    {"-o", "--output", "OUT", N_("write to OUT (default Data.txt; - for standard output)")},
    {nullptr, "--strict", nullptr, N_("let warnings count as errors do")},
    {nullptr, "--force", nullptr,
     N_("write even when a check finds errors (the exit status is still 1)")},
    {nullptr, "--encoding", "ENC",
     N_("SOURCE is in ENC: utf-8 (the default) or windows-1251 (also cp1251)")},
    {nullptr, "--header", nullptr, N_("the first row of a CSV or TSV SOURCE is a header: skip it")},
    {nullptr, "--no-header", nullptr, N_("the first row of a CSV or TSV SOURCE is a record")},
};

}  // namespace

// The fields follow CommandInfo's order; fill is left null, so HelpText returns these texts as
// laid out. The description ends in a line break, and HelpText adds another, which makes the blank
// line before "Options:".
const CommandInfo kPackCommand{
    "pack",
    "SOURCE",
    N_("make a scrambled file from a plain UTF-8, CSV or TSV source"),
    N_(R"(Turns a plain question source into the scrambled question file the program reads.

SOURCE is text in one of two forms:
  - plain: six lines to a record (question, answers 1 to 4, number of the right answer), no
    separators; line breaks CR LF, LF or CR, mixed freely;
  - a name ending in .csv (comma) or .tsv (tab), any letter case: one record per row with the
    columns question, answer 1, answer 2, answer 3, answer 4, number of the right answer.
    Fields may be quoted as in RFC 4180 ("" is a quote inside quotes). Empty lines, and rows
    whose fields are all empty, are skipped. Every row has six fields; only the last may have
    fewer, which gives a short last record as in the plain form. A field may not hold a line
    break. When the name's separator does not give six fields in every row but ',', ';' or TAB
    does, that one is taken, with a note. A text under any other name whose every line has six
    TAB-separated fields (a spreadsheet's "Unicode text") is read the same way.
    The first row is a header when --header is given, a record when --no-header is. Otherwise
    it is a header, skipped with a note that shows it, when all of these hold: it has six
    fields; none of the first five is empty; the sixth is not empty, holds no digit 0-9 and is
    no answer number the program accepts (so "$A" is a number); the first field does not end in
    a question mark; and it names its columns ("question" or "вопрос" in its first field, or
    "answer" or "ответ" in its sixth, any letter case). A first row that meets the rest but
    names no column, or that names its columns without being a header by the rest and without
    a right answer number 1 to 4, is an error: give --header or --no-header.
SOURCE is UTF-8 (a byte order mark at its start is dropped), or UTF-16 with a byte order mark,
or Windows-1251 with --encoding=windows-1251. Text that is not UTF-8 is also read as
Windows-1251 without the option, with a note, when it reads unmistakably as Russian text in it.
The text is converted to Windows-1251 and written with CR LF after every line, scrambled.
A NUL character (U+0000) cannot be stored: its stored form is the byte that ends the file.

Before writing, pack runs every check of 'slangquiz-file check' on the result and reports the
findings on standard error as SOURCE:LINE: error|warning: MESSAGE, with lines of SOURCE. When
there is an error (with --strict, an error or a warning), nothing is written (unless --force).
A NUL character, a character that Windows-1251 lacks, text in another encoding, a malformed CSV
row and a first row that may be a header or a record are reported as
SOURCE[:LINE[:COLUMN]]: error: MESSAGE and always stop pack, --force or not. Once written, pack
says on standard error how many records went where.

OUT is written whole or not at all: the bytes go to a new file beside it (named
OUT.slangquiz-file-tmp-XXXXXX), which is synced to disk, given the mode of the old OUT (or
0666 minus the umask for a new one) and then renamed over OUT. Until that rename the old OUT is
untouched; on a failure the new file is removed and the old OUT stays as it was. A symlink at OUT
is followed and the file it names is replaced; the link stays a link. An OUT that is a
directory, a FIFO or a device, that may not be written, or that is the input file itself (the
same file under any name) is refused and nothing is written. A program that has Data.txt open
keeps reading the file it opened, so Data.txt can be replaced while the quiz runs.
)"),
    kOptions,
    N_(R"(Exit status: 0 written (warnings allowed, unless --strict); 1 errors found (nothing written
without --force), or a character or row that cannot be converted; 2 usage error, or SOURCE or OUT
cannot be read or written.
)"),
};

// Returns 0 when the file is written without counted findings or when help was shown, and 1 when
// findings count. Usage errors and sources that cannot be converted leave as exceptions, so the
// caller has to turn those into an exit status.
int RunPack(int argc, char** argv) {
    Arguments args(kPackCommand, argc, argv);
    std::string out = kQuestionFileName;
    bool force = false;
    bool strict = false;
    SourceOptions sourceOptions;
    // The callback runs while Parse is still walking the words, so a bad value raises its usage
    // error at once, even when -h is also given. For --output and --encoding the last one given
    // wins.
    const auto files = args.Parse([&](std::string_view name, const std::string& value) {
        if (name == "--output") {
            out = value;
        } else if (name == "--force") {
            force = true;
        } else if (name == "--strict") {
            strict = true;
        } else if (name == "--encoding") {
            // The spellings are compared exactly: "utf8" is accepted, but "Utf-8" or "UTF8" is a
            // usage error.
            if (value == "utf-8" || value == "UTF-8" || value == "utf8")
                sourceOptions.encoding = SourceEncoding::Utf8;
            else if (value == "windows-1251" || value == "cp1251" || value == "CP1251")
                sourceOptions.encoding = SourceEncoding::Windows1251;
            else
                args.Usage(Format("--encoding takes utf-8 or windows-1251, not '{1}'", value));
        } else if (name == "--header" || name == "--no-header") {
            const HeaderChoice choice =
                name == "--header" ? HeaderChoice::Header : HeaderChoice::NoHeader;
            // Repeating the same choice is harmless; only the opposite one is refused, in either
            // order, because the first choice is still held here when the second arrives.
            if (sourceOptions.header != HeaderChoice::Unstated && sourceOptions.header != choice)
                args.Usage(Tr("--header and --no-header exclude each other"));
            sourceOptions.header = choice;
        }
    });
    // Asked before the operands are looked at, so that "pack --help" works without a SOURCE.
    if (args.ShowHelpIfAsked()) return 0;
    const auto source = args.AtMostOne(files);
    if (!source) args.Usage(Tr("no SOURCE given"));

    // Passed to the read and again to the write below, so that the output can be compared with the
    // file that was read; it must therefore outlive the lambda.
    InputFile input;
    // A lambda called on the spot lets plain be const and still be made inside a try block.
    const PlainSource plain = [&] {
        try {
            return ReadSource(*source, ReadWholeFile(*source, &input), sourceOptions);
        } catch (const SourceError& e) {
            std::cerr << (e.Line() == 0
                              ? Format("{1}: error: {2}", Escaped(*source), Escaped(e.what()))
                          : e.Column() != 0 ? Format("{1}:{2}:{3}: error: {4}", Escaped(*source),
                                                     e.Line(), e.Column(), Escaped(e.what()))
                                            : Format("{1}:{2}: error: {3}", Escaped(*source),
                                                     e.Line(), Escaped(e.what())))
                      << '\n';
            // Rethrown after printing, since there is no text to go on with: nothing below runs,
            // and force is never looked at.
            throw;
        }
    }();
    // Notes come before the findings and do not touch the exit status, not even with --strict.
    for (const SourceNote& note : plain.notes) {
        std::cerr << (note.line == 0 ? Format("{1}: note: {2}", Escaped(*source),
                                              EscapedKeepingLayout(note.text))
                                     : Format("{1}:{2}: note: {3}", Escaped(*source), note.line,
                                              EscapedKeepingLayout(note.text)))
                  << '\n';
    }
    // Encoded once and used for both the check and the write, so the bytes that were checked are
    // the bytes that go out.
    const std::string stored = EncodeBytes(plain.text);
    // Streamed, as check does: a source of blank lines has a finding on nearly every line.
    bool headerRowFails = false;
    const CheckReport report = CheckStoredFile(
        std::string(stored), [&](std::size_t line) { return plain.SourceLine(line); },
        [&](const Finding& f) {
            PrintFinding(std::cerr, *source, f);
            headerRowFails |= plain.maybeHeaderLine != 0 && f.line == plain.maybeHeaderLine &&
                              f.severity == Finding::Severity::Error;
        });
    if (headerRowFails) {
        std::cerr << Format(
                         "{1}:{2}: note: row 1 is read as a record, not as a header: a header "
                         "has six fields, none empty, a sixth field without a digit and a "
                         "first field that does not end in '?'; give --header if it is one",
                         Escaped(*source), plain.maybeHeaderLine)
                  << '\n';
    }
    // Errors count even with --force: it lets the write happen but does not change the result.
    const std::size_t errors = report.Count(Finding::Severity::Error);
    // With --strict a warning stops pack as an error does.
    const std::size_t warnings = strict ? report.Count(Finding::Severity::Warning) : 0;
    // Three warnings and no error pass without --strict, as warnings is then 0; with it the sum is
    // 3 and pack stops here.
    if (errors + warnings != 0 && !force) {
        // Under --strict this can read "0 errors", when warnings alone stopped the run.
        const std::string errorCount = Counted(errors, "{1} error", "{1} errors");
        std::cerr << (strict ? Format("slangquiz-file: pack: {1} and {2} in '{3}'; nothing written "
                                      "(--force writes anyway)",
                                      errorCount, Counted(warnings, "{1} warning", "{1} warnings"),
                                      Escaped(*source))
                             : Format("slangquiz-file: pack: {1} in '{2}'; nothing written "
                                      "(--force writes anyway)",
                                      errorCount, Escaped(*source)))
                  << '\n';
        // Returned before any output is opened, so an existing OUT is left as it was.
        return 1;
    }
    // The findings are out before the file is written, however that ends; findings that could
    // not be reported leave nothing written.
    RequireStandardStreams();
    WriteWholeFile(out, stored, &input);
    const auto records = static_cast<std::size_t>(report.records);
    // Reported on standard error even when OUT is "-", because standard output then carries the
    // file's own bytes.
    std::cerr << (out == "-" ? Counted(records,
                                       "slangquiz-file: pack: {1} record from '{2}' written to "
                                       "standard output",
                                       "slangquiz-file: pack: {1} records from '{2}' written to "
                                       "standard output",
                                       Escaped(*source))
                             : Counted(records,
                                       "slangquiz-file: pack: {1} record from '{2}' written to "
                                       "'{3}'",
                                       "slangquiz-file: pack: {1} records from '{2}' written to "
                                       "'{3}'",
                                       Escaped(*source), Escaped(out)))
              << '\n';
    // Reached with a nonzero sum only under --force, so a forced write still gives 1. Warnings
    // without --strict were never added to the sum and give 0.
    return errors + warnings == 0 ? 0 : 1;
}
