/*
 * Turns the outcome of checking one stored question file into text on standard output and an exit
 * status. RunCheck parses the arguments against kCheckCommand, reads the file, and then takes one
 * of two paths: a question source gets a single error line and a pointer to pack, while anything
 * else goes to CheckStoredFile, which hands back each finding through a callback that prints it at
 * once. Both paths end in PrintSummary, so the totals come after the findings. RunTool reaches
 * this code through its command table and turns a ToolError raised on the way into status 2.
 */
#include <iostream>
#include <string>

#include "quiz/QuestionFile.h"
#include "tool/Check.h"
#include "tool/Commands.h"
#include "tool/FileKind.h"
#include "tool/Files.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/Thresholds.h"

namespace {

// The spelling here and the one RunCheck compares in its Parse callback must stay the same, or the
// option would be listed in the help yet change nothing.
constexpr OptionInfo kOptions[] = {
    {nullptr, "--strict", nullptr, N_("let warnings count for the exit status too")},
};

}  // namespace

// Has external linkage although it is const, because Commands.h declares it extern and is included
// above; without that the command table in Commands.cpp could not link to it. The long texts are
// marked with N_ to be translated when they are shown. Names in braces, such as {cue-records},
// stand for limits that the checks take from Thresholds.h, so the help need not repeat their
// numbers.
const CommandInfo kCheckCommand{
    "check",
    "[FILE]",
    N_("report what the program will do with every record"),
    N_(R"text(Reads a scrambled question file (default Data.txt) as the program would and reports, on standard
output, what the program will do with it, one finding a line:
  FILE:LINE: error: MESSAGE
  FILE:LINE: warning: MESSAGE
LINE counts from 1 in the plain text, as editors count (the file 'slangquiz-file unpack' writes).
A summary line follows: FILE: N records, E errors, W warnings; and a last line that names the
fonts the fit of answers and questions is measured with: the program's own font (Liberation
Sans Bold) and style, which it uses on every system. Characters that a terminal would act on
(controls, escape sequences, bidirectional marks) are shown escaped, as \x1b or \u202e.

Errors (the program shows an error box, or a question can never be answered right or asked):
  - an answer number that does not convert, such as "Б", "2." or "1)": the message says first
    to write the number 1 to 4 (and which one, when it can tell), then what the program does,
    quoting its own message: drawn first, every answer then fails; drawn later, the question
    stays, the answer right before is right again and the record keeps being drawn, so the quiz
    can never be passed (unless another record with the same question text is asked, which takes
    it out of the draw);
  - records that stand off their lines, a line missing or one too many (an answer left out, a
    blank line between records): said once, where the shift begins, and nothing else is said of
    the records from there on;
  - an answer number that converts but is not 1 to 4 (no answer is right);
  - a last record without its sixth line, or no record at all;
  - in a file of more than one record, an empty question text (it can come only first);
  - a question text equal to an earlier record's (only one of the two can be asked);
  - a text larger than the program's line store (64 MiB): the load fails, and this is then the
    only finding;
  - a question source (what pack reads) in place of a question file: said, with the command that
    fits, and this is then the only finding.
Warnings (the program shows or reads something other than what was written):
  - 1 to 4 lines after the last record, which are never read;
  - a line longer than 4096 bytes (only the first 4096 are shown and compared);
  - bytes after a NUL byte or after a stored byte 26, which are never read;
  - a single '&' in an answer (the button hides it and underlines the next character);
  - an empty answer, or two equal answers in one record;
  - an answer its button cannot show whole: more lines than the button holds ({answer-lines}), or a
    word wider than the button (measured with the widths of the program's button font, which the
    warning names; a TAB is a blank there);
  - a question the question box cannot show whole: more than the {question-lines} lines it shows (it has no
    scroll bar), or a word wider than the box (a TAB reaches the next tab stop, every 80
    pixels);
  - a control character other than TAB in an answer or a question: the program shows it as a box
    whose width depends on the fonts installed, so no fit can be promised for it;
  - a guessing cue, over {cue-records} or more records: one answer position right in more than
    {position-cue-percent} % of them; one length place among the four answers (longest,
    second-longest, third-longest, shortest; tied answers share their places) right in more
    than {length-cue-percent} %; the right answer the only one with a comma, the only one with
    brackets, or the only one with Latin letters, in more than {lone-cue-percent} %;
  - a cue in a short quiz, over {blatant-cue-records} or more records but fewer than
    {cue-records}: one of the above that holds in every record (all right answers on one button,
    say);
  - a word (by its stem) that a player can follow, over {cue-records} or more records: it stands
    in {word-tell-right} or more right answers and in no wrong one, or in {word-tell-wrong} or
    more wrong answers and in no right one;
  - more than {designed-records} records.
)text"),
    kOptions,
    N_(R"(Exit status: 0 no errors (and, with --strict, no warnings); 1 errors found; 2 usage error, FILE
cannot be read, or the report cannot be written to standard output.
)"),
    FillThresholds,
};

// Status 1 means an error, or a warning under --strict. With 0 errors and 2 warnings the result is
// 0 without the option and 1 with it.
int RunCheck(int argc, char** argv) {
    Arguments args(kCheckCommand, argc, argv);
    bool strict = false;
    // Parse reports options through the callback and returns the operands, so strict is settled
    // before anything below reads it.
    const auto files = args.Parse([&](std::string_view name, const std::string&) {
        if (name == "--strict") strict = true;
    });
    // Comes before the operands are judged and the file is read, so asking for help works without
    // a question file.
    if (args.ShowHelpIfAsked()) return 0;
    const std::string file = args.AtMostOne(files).value_or(kQuestionFileName);
    // The bytes may end at the first stored byte 26 while size tells the length of the whole file,
    // so both are kept: the difference is what shows that data follows the end mark.
    StoredFile stored = ReadStoredFile(file);
    // Both tests must agree before the file is refused as a source. One that looks scrambled goes
    // to the full check even if its name or content also resembles a source.
    if (!LooksScrambled(stored.bytes) && LooksLikeSource(file, stored.bytes)) {
        // Decoded, a plain text is one long line of other letters: no record, nothing to fix.
        std::cout << Format(
                         "{1}: error: this is a question source, not a question file made by "
                         "pack: 'slangquiz-file pack {1}' checks it and makes Data.txt from it",
                         Escaped(file))
                  << '\n';
        // Filled in by hand, since no record was checked: the summary then gives 0 records, 1
        // error and 0 warnings, in the same form as after a full check.
        CheckReport report;
        report.errors = 1;
        PrintSummary(std::cout, file, report);
        return 1;
    }
    // Streamed: a hostile file can have a finding on every one of its millions of lines.
    const CheckReport report = CheckStoredFile(
        std::move(stored.bytes), [](std::size_t line) { return line + 1; },
        [&](const Finding& f) { PrintFinding(std::cout, file, f); }, stored.size);
    // The findings are already printed by now, and the report holds their totals but an empty
    // list, so nothing after this point can go through them again.
    PrintSummary(std::cout, file, report);
    if (report.Count(Finding::Severity::Error) != 0) return 1;
    if (strict && report.Count(Finding::Severity::Warning) != 0) return 1;
    return 0;
}
