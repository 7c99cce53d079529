#include "tool/Check.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "quiz/RecordShape.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/StrToInt.h"
#include "runtime/TextRules.h"
#include "tool/ButtonFit.h"
#include "tool/Cues.h"
#include "tool/FindingStream.h"
#include "tool/FirstUses.h"
#include "tool/Shift.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/TextPosition.h"

namespace {

// What the program does once a record's answer number fails to convert (the error message is
// {1}), as said of a number that does not convert and of a missing sixth line. Such a record is
// never marked as asked, so it stays in the draw until a record with its question text is asked.
enum AfterConversion { kOnlyRecord, kEmptyQuestion, kDrawnAgain, kNeverPassed, kAfterConversions };
// {2} is the line as written; in kBadNumberFor, {3} is the number it most likely means.
constexpr const char* kBadNumber[kAfterConversions] = {
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4) in place of '{2}', "
       "which does not convert: the program shows the error \"{1}\", and then every answer fails"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4) in place of '{2}', "
       "which does not convert: the program shows the error \"{1}\" if the record is drawn first, "
       "the only time it can come, and then every answer fails"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4) in place of '{2}', "
       "which does not convert: the program shows the error \"{1}\" when the record is drawn. "
       "Drawn "
       "first, every answer then fails; drawn later, the question stays on screen, the answer "
       "right "
       "before is right again and this record is drawn again until another record with its "
       "question "
       "text has been asked"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4) in place of '{2}', "
       "which does not convert: the program shows the error \"{1}\" when the record is drawn. "
       "Drawn "
       "first, every answer then fails; drawn later, the question stays on screen, the answer "
       "right "
       "before is right again and this record keeps being drawn, so the quiz can never be passed"),
};
constexpr const char* kBadNumberFor[kAfterConversions] = {
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4): {3} in place of "
       "'{2}', which does not convert: the program shows the error \"{1}\", and then every answer "
       "fails"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4): {3} in place of "
       "'{2}', which does not convert: the program shows the error \"{1}\" if the record is drawn "
       "first, the only time it can come, and then every answer fails"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4): {3} in place of "
       "'{2}', which does not convert: the program shows the error \"{1}\" when the record is "
       "drawn. "
       "Drawn first, every answer then fails; drawn later, the question stays on screen, the "
       "answer "
       "right before is right again and this record is drawn again until another record with its "
       "question text has been asked"),
    N_("write the number 1 to 4 of the right answer (buttons А to Г are 1 to 4): {3} in place of "
       "'{2}', which does not convert: the program shows the error \"{1}\" when the record is "
       "drawn. "
       "Drawn first, every answer then fails; drawn later, the question stays on screen, the "
       "answer "
       "right before is right again and this record keeps being drawn, so the quiz can never be "
       "passed"),
};
constexpr const char* kNoSixthLine[kAfterConversions] = {
    N_("the record has no sixth line, the number of the right answer; it reads as empty, and the "
       "program shows the error \"{1}\", and then every answer fails"),
    N_("the record has no sixth line, the number of the right answer; it reads as empty, and the "
       "program shows the error \"{1}\" if the record is drawn first, the only time it can come, "
       "and then every answer fails"),
    N_("the record has no sixth line, the number of the right answer; it reads as empty, and the "
       "program shows the error \"{1}\" when the record is drawn. Drawn first, every answer then "
       "fails; drawn later, the question stays on screen, the answer right before is right again "
       "and "
       "this record is drawn again until another record with its question text has been asked"),
    N_("the record has no sixth line, the number of the right answer; it reads as empty, and the "
       "program shows the error \"{1}\" when the record is drawn. Drawn first, every answer then "
       "fails; drawn later, the question stays on screen, the answer right before is right again "
       "and "
       "this record keeps being drawn, so the quiz can never be passed"),
};

// The answer number an author most likely meant by a line that does not convert: a digit 1 to 4
// with something after it ("2.", "1)", "3 "), or the letter of a button, А to Г (or A to D),
// alone or with a full stop or bracket. 0 when there is none.
int MeantNumber(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    line.remove_prefix(first);
    const auto c = static_cast<unsigned char>(line[0]);
    int number = 0;
    // The first letters of the two alphabets, Windows-1251: А Б В Г, а б в г, A B C D, a b c d.
    const bool digit = c >= '1' && c < '1' + kAnswers;
    if (digit) {
        number = c - '0';
    } else if (c >= 0xC0 && c < 0xC0 + kAnswers) {
        number = c - 0xC0 + 1;
    } else if (c >= 0xE0 && c < 0xE0 + kAnswers) {
        number = c - 0xE0 + 1;
    } else if (c >= 'A' && c < 'A' + kAnswers) {
        number = c - 'A' + 1;
    } else if (c >= 'a' && c < 'a' + kAnswers) {
        number = c - 'a' + 1;
    } else {
        return 0;
    }
    std::string_view rest = line.substr(1);
    if (!rest.empty() && (rest[0] == '.' || rest[0] == ')')) rest.remove_prefix(1);
    // A letter stands alone; a digit may have anything but more digits after it.
    if (digit) return rest.empty() || rest[0] < '0' || rest[0] > '9' ? number : 0;
    return rest.find_first_not_of(' ') == std::string_view::npos ? number : 0;
}

// Three passes over the lines: the counts (and the shift), the question texts and the cues, then
// the findings. A check of one line or record goes into OpenLine, CheckRecord or CheckAnswer and
// reports through stream_ while its line is open; one whose line is known before the walk places
// its finding in Run. FindingStream keeps them in line order either way.
class Checker {
public:
    Checker(std::string stored, const LineNumbering& numbering, const FindingSink& sink,
            std::uint64_t fileSize)
        : plain_(std::move(stored)), fileSize_(fileSize), stream_(numbering, sink, report_) {}

    CheckReport Run() {
        const std::uint64_t storedSize = std::max<std::uint64_t>(fileSize_, plain_.size());
        plain_ = DecodeInPlace(std::move(plain_));
        // Past the capacity the load fails: no line of the file is ever shown, nothing else counts.
        if (CheckCapacity()) return std::move(report_);
        CheckEnd(storedSize);
        text_ = CutAtNul(plain_);

        // The counts, then the question texts and the cues, then the findings: three passes
        // over the lines, none of which keeps anything per line.
        std::size_t count = 0;
        DistinctQuestions questions;
        ShiftFinder shifts;
        ForEachLine(text_, [&](std::string_view line) {
            if (count++ % kLinesPerRecord == 0 && !line.empty()) questions.Count(Cut(line));
            shifts.Line(Cut(line));
        });
        report_.records = RecordCount(static_cast<std::int32_t>(count));
        shift_ = shifts.Finish();
        if (shift_) {
            // Every record from here on would give errors of its own, none naming the cause.
            const auto first = static_cast<std::size_t>(shift_->record) * kLinesPerRecord;
            stream_.Place(FindingStream::kBefore, first, Finding::Severity::Error,
                          Format("a line seems to be missing (or one too many) near line {1}: "
                                 "records from here on are shifted by {2}",
                                 stream_.Number(first), shift_->by < 0 ? -shift_->by : shift_->by));
        }
        FirstUses firstUses(text_, questions.Most(), QuestionLines::kMaxLineLength);
        firstUses_ = &firstUses;
        ForEachRecord(count, [&](std::int32_t r, const Lines& lines, std::int32_t n) {
            const std::string_view question = Cut(lines[0]);
            const std::optional<std::int32_t> value =
                n == kLinesPerRecord ? TryStrToInt(Cut(lines[kAnswerNumberLine])) : std::nullopt;
            if (!question.empty()) {
                firstUses.Add(question, static_cast<std::size_t>(r) * kLinesPerRecord,
                              value.has_value());
            }
            if (value && !shift_) CountCues(r, lines, *value);
        });

        if (!shift_) CheckUnreadTail(static_cast<std::int32_t>(count));
        if (report_.records == 0) CheckNoRecord(count);
        for (CueFinding& cue : cues_.Findings()) {
            stream_.Place(FindingStream::kAfter, cue.plainLine, Finding::Severity::Warning,
                          std::move(cue.message));
        }
        if (report_.records > kDesignedRecords) {
            stream_.Place(FindingStream::kAfter,
                          static_cast<std::size_t>(kDesignedRecords) * kLinesPerRecord,
                          Finding::Severity::Warning,
                          Format("{1} records: the program is made for at most {2}; record {3} "
                                 "begins here",
                                 report_.records, kDesignedRecords, kDesignedRecords + 1));
        }

        ForEachRecord(
            count,
            [&](std::int32_t r, const Lines& lines, std::int32_t n) { CheckRecord(r, lines, n); },
            [&](std::size_t from, const Lines& lines) {
                for (std::size_t i = from; i < count; ++i) {
                    OpenLine(i, lines[i - from]);
                    stream_.CloseLine(i);
                }
            });
        firstUses_ = nullptr;
        stream_.Finish();
        return std::move(report_);
    }

private:
    using Lines = std::array<std::string_view, kLinesPerRecord>;

    // The line as the quiz reads it: cut to what the line store gives.
    static std::string_view Cut(std::string_view line) {
        return line.substr(0, QuestionLines::kMaxLineLength);
    }

    // Calls record(r, lines, n) for every record, n being 6 or, for a last record without its
    // answer number, 5; then tail(first, lines) with the 0 to 4 lines after the last record.
    template <typename Record, typename Tail>
    void ForEachRecord(std::size_t count, const Record& record, const Tail& tail) const {
        Lines lines;
        std::size_t i = 0;
        ForEachLine(text_, [&](std::string_view line) {
            lines[i % kLinesPerRecord] = line;
            if (++i % kLinesPerRecord == 0)
                record(static_cast<std::int32_t>(i / kLinesPerRecord - 1), lines, kLinesPerRecord);
        });
        const std::size_t left = count % kLinesPerRecord;
        if (left == kLinesPerRecord - 1)
            record(report_.records - 1, lines, static_cast<std::int32_t>(left));
        else
            tail(count - left, lines);
    }
    template <typename Record>
    void ForEachRecord(std::size_t count, const Record& record) const {
        ForEachRecord(count, record, [](std::size_t, const Lines&) {});
    }

    // Line `i` begins: what waited for it, then the checks that need only the line itself.
    void OpenLine(std::size_t i, std::string_view line) {
        stream_.OpenLine(i);
        if (line.size() > QuestionLines::kMaxLineLength) {
            stream_.Warning(i,
                            Format("line is {1} bytes long; the program shows only the first 4096",
                                   line.size()));
        }
    }

    // The program's own message for a line that fails to convert, in UTF-8.
    static std::string ConversionMessage(std::string_view line) {
        return Cp1251ToUtf8(NotAnIntegerMessage(line));
    }

    // The text ends at the first stored byte 26 or, after decoding, at the first NUL byte.
    void CheckEnd(std::uint64_t storedSize) {
        const std::size_t nul = plain_.find('\0');
        const bool atNul = nul != std::string::npos;
        if (!atNul && plain_.size() == storedSize) return;
        const std::size_t end = atNul ? nul : plain_.size();
        const auto unread = static_cast<std::size_t>(storedSize - end - 1);
        if (unread == 0) return;
        stream_.Place(
            FindingStream::kBefore, LineIndexAt(plain_, end), Finding::Severity::Warning,
            atNul ? Counted(unread,
                            "a NUL byte ends the text here; the {1} byte after it is never read",
                            "a NUL byte ends the text here; the {1} bytes after it are never read")
                  : Counted(unread,
                            "stored byte 26 (a NUL character in the plain text) ends the file "
                            "here; the {1} byte after it is never read",
                            "stored byte 26 (a NUL character in the plain text) ends the file "
                            "here; the {1} bytes after it are never read"));
    }

    bool CheckCapacity() {
        if (plain_.size() <= QuestionLines::kCapacity) return false;
        stream_.Error(LineIndexAt(plain_, QuestionLines::kCapacity),
                      Format("the plain text is {1} bytes, more than the {2} the line store takes "
                             "(passed on this line): the load fails with \"{3}\"",
                             plain_.size(), QuestionLines::kCapacity, kMemoCapacityMessage));
        return true;
    }

    // StartQuiz still puts lines 0 to 4 on screen before it fails on the missing sixth.
    void CheckNoRecord(std::size_t count) {
        const char* message =
            count == 0
                ? N_("no record: the program shows an empty question, then the error \"{1}\", "
                     "and every answer fails")
            : count == 1
                ? N_("no record: the program shows line 1 as the question, with empty answers, "
                     "then the error \"{1}\", and every answer fails")
                : N_("no record: the program shows line 1 as the question and the lines after it "
                     "as answers, then the error \"{1}\", and every answer fails");
        stream_.Place(FindingStream::kAfter, 0, Finding::Severity::Error,
                      Format(message, ConversionMessage("")));
    }

    // Which of the texts kBadNumber and kNoSixthLine give applies to a record with this question.
    AfterConversion AfterConversionOf(std::string_view question) const {
        if (report_.records == 1) return kOnlyRecord;
        // The draws after the first never take a record with an empty question text.
        if (question.empty()) return kEmptyQuestion;
        // This record is never marked as asked; another of its text whose number converts is.
        return firstUses_->Of(question).asked ? kDrawnAgain : kNeverPassed;
    }

    void CheckUnreadTail(std::int32_t count) {
        // With no record at all these lines are what the first question shows: they are read.
        if (report_.records == 0) return;
        const std::int32_t tail = count - report_.records * kLinesPerRecord;
        if (tail < 1 || tail > kLinesPerRecord - 2) return;
        const std::size_t first = static_cast<std::size_t>(report_.records) * kLinesPerRecord;
        stream_.Place(FindingStream::kAfter, first, Finding::Severity::Warning,
                      tail == 1 ? std::string(Tr("this line after the last record is never read (a "
                                                 "record has six)"))
                                : Format("the {1} lines from here on, after the last record, are "
                                         "never read (a record has six)",
                                         tail));
    }

    // `lines` holds the record's first `n` lines (6, or 5 for a last record without its number).
    void CheckRecord(std::int32_t r, const Lines& lines, std::int32_t n) {
        const auto first = static_cast<std::size_t>(r) * kLinesPerRecord;
        if (shift_ && r >= shift_->record) {
            // Out of place: only what holds of a line wherever it stands.
            for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
                OpenLine(first + k, lines[k]);
                stream_.CloseLine(first + k);
            }
            return;
        }
        const auto line = [&](std::int32_t j) { return Cut(lines[static_cast<std::size_t>(j)]); };

        OpenLine(first, lines[0]);
        const std::string_view question = line(0);
        if (question.empty()) {
            // With one record the first draw is the only one, and it has no repeat check.
            if (report_.records > 1) {
                stream_.Error(first, Tr("empty question text: the record can come only as the "
                                        "first question and is never drawn after that"));
            }
        } else if (const std::size_t seen = firstUses_->Of(question).firstLine; seen != first) {
            stream_.Error(first, Format("question text repeats the one on line {1}: once one of "
                                        "the two has been asked the other never comes",
                                        stream_.Number(seen)));
        }
        for (std::string& fit : QuestionFitProblems(question))
            stream_.Warning(first, std::move(fit));
        stream_.CloseLine(first);

        for (std::int32_t k = 1; k <= kAnswers; ++k) {
            const std::size_t at = first + static_cast<std::size_t>(k);
            OpenLine(at, lines[static_cast<std::size_t>(k)]);
            CheckAnswer(k, at, line);
            if (k == n - 1 && n < kLinesPerRecord) {
                stream_.Error(
                    at, Format(kNoSixthLine[AfterConversionOf(question)], ConversionMessage("")));
            }
            stream_.CloseLine(at);
        }
        if (n < kLinesPerRecord) return;

        const std::size_t at = first + kAnswerNumberLine;
        OpenLine(at, lines[kAnswerNumberLine]);
        const std::string_view number = line(kAnswerNumberLine);
        const std::optional<std::int32_t> value = TryStrToInt(number);
        if (!value) {
            const AfterConversion after = AfterConversionOf(question);
            const int meant = MeantNumber(number);
            stream_.Error(at, meant != 0 ? Format(kBadNumberFor[after], ConversionMessage(number),
                                                  Cp1251ToUtf8(number), meant)
                                         : Format(kBadNumber[after], ConversionMessage(number),
                                                  Cp1251ToUtf8(number)));
        } else if (*value < 1 || *value > kAnswers) {
            stream_.Error(at, Format("answer number {1} ('{2}') is not 1 to 4: no answer to this "
                                     "question is right",
                                     *value, Cp1251ToUtf8(number)));
        }
        stream_.CloseLine(at);
    }

    template <typename Line>
    void CheckAnswer(std::int32_t k, std::size_t at, const Line& line) {
        const std::string_view answer = line(k);
        if (answer.empty()) {
            stream_.Warning(at, Format("answer {1} is empty", k));
            return;
        }
        if (HasSingleAmpersand(answer)) {
            stream_.Warning(at, Format("answer {1} has a single '&': the button hides it and "
                                       "underlines the next character; write '&&' for an ampersand",
                                       k));
        }
        for (std::string& fit : CaptionFitProblems(k, answer)) stream_.Warning(at, std::move(fit));
        for (std::int32_t j = 1; j < k; ++j) {
            if (line(j) == answer) {
                stream_.Warning(at, Format("answers {1} and {2} are the same text", j, k));
                break;
            }
        }
    }

    // A whole record counts towards the cues when its answer number `value` is 1 to 4.
    void CountCues(std::int32_t r, const Lines& lines, std::int32_t value) {
        if (value < 1 || value > kAnswers) return;
        const std::size_t first = static_cast<std::size_t>(r) * kLinesPerRecord;
        CueRecord cue;
        for (std::size_t k = 1; k <= kAnswers; ++k) cue.shown[k - 1] = ShownCaption(Cut(lines[k]));
        cue.right = value;
        cue.rightLine = first + static_cast<std::size_t>(value);
        cue.numberLine = first + kAnswerNumberLine;
        cues_.Add(cue);
    }

    std::string plain_;
    std::uint64_t fileSize_;  // of the whole stored file; 0 when plain_ was all of it
    std::string_view text_;   // plain_ up to its first NUL byte
    CheckReport report_;
    FindingStream stream_;
    FirstUses* firstUses_ = nullptr;
    CueTally cues_;
    std::optional<Shift> shift_;
};

}  // namespace

std::size_t CheckReport::Count(Finding::Severity severity) const {
    return severity == Finding::Severity::Error ? errors : warnings;
}

CheckReport CheckStoredFile(std::string_view stored, const LineNumbering& numbering) {
    std::vector<Finding> findings;
    CheckReport report = CheckStoredFile(std::string(stored), numbering,
                                         [&](const Finding& f) { findings.push_back(f); });
    report.findings = std::move(findings);
    return report;
}

CheckReport CheckStoredFile(std::string stored, const LineNumbering& numbering,
                            const FindingSink& sink, std::uint64_t fileSize) {
    return Checker(std::move(stored), numbering, sink, fileSize).Run();
}

void PrintFinding(std::ostream& out, const std::string& name, const Finding& f) {
    out << Format(f.severity == Finding::Severity::Error ? N_("{1}:{2}: error: {3}")
                                                         : N_("{1}:{2}: warning: {3}"),
                  Escaped(name), f.line, Escaped(f.message))
        << '\n';
}

void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report) {
    for (const Finding& f : report.findings) PrintFinding(out, name, f);
}

void PrintSummary(std::ostream& out, const std::string& name, const CheckReport& report) {
    out << Format("{1}: {2}, {3}, {4}", Escaped(name),
                  Counted(static_cast<std::size_t>(report.records), "{1} record", "{1} records"),
                  Counted(report.Count(Finding::Severity::Error), "{1} error", "{1} errors"),
                  Counted(report.Count(Finding::Severity::Warning), "{1} warning", "{1} warnings"))
        << '\n'
        << Format(
               "fit measured with {1} (answer buttons) and {2} (question box), the program's "
               "own font and style",
               kAnswerButtonFont.fontName, kQuestionBoxFont.fontName)
        << '\n';
}
