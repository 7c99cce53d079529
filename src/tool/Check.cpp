#include "tool/Check.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/StrToInt.h"
#include "tool/ButtonFit.h"
#include "tool/Cues.h"
#include "tool/FirstUses.h"
#include "tool/TextPosition.h"

namespace {

constexpr std::int32_t kAnswers = 4;
constexpr std::int32_t kLinesPerRecord = 6;
// The record count the program is made for: its table of asked questions has 1000 slots.
constexpr std::int32_t kDesignedRecords = 1000;

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Quoted(std::string_view cp1251) {
    return "'" + Cp1251ToUtf8(cp1251) + "'";
}

// An answer caption in which some '&' is not half of "&&": the button hides it and underlines the
// next character.
bool HasSingleAmpersand(std::string_view caption) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Findings are passed on in line order as they are found, so that nothing per finding (or per
// line) is kept. Those that stand at a line fixed before the records are checked (the end of the
// text, the lines after the last record, the cues, the record count) wait in `placed_` and join
// the stream at their line: kBefore ones ahead of that line's own findings, kAfter ones behind.
class Checker {
public:
    Checker(std::string stored, const LineNumbering& numbering, const FindingSink& sink)
        : plain_(std::move(stored)), numbering_(numbering), sink_(sink) {}

    CheckReport Run() {
        const std::size_t storedSize = plain_.size();
        plain_ = DecodeInPlace(std::move(plain_));
        // Past the capacity the load fails: no line of the file is ever shown, nothing else counts.
        if (CheckCapacity()) return std::move(report_);
        CheckEnd(storedSize);
        text_ = CutAtNul(plain_);

        // The counts, then the question texts and the cues, then the findings: three passes
        // over the lines, none of which keeps anything per line.
        std::size_t count = 0, questions = 0;
        ForEachLine(text_, [&](std::string_view line) {
            questions += count++ % kLinesPerRecord == 0 && !line.empty();
        });
        report_.records = RecordCount(static_cast<std::int32_t>(count));
        FirstUses firstUses(text_, questions, QuestionLines::kMaxLineLength);
        firstUses_ = &firstUses;
        ForEachRecord(count, [&](std::int32_t r, const Lines& lines, std::int32_t n) {
            const std::string_view question = Cut(lines[0]);
            const std::optional<std::int32_t> value =
                n == kLinesPerRecord ? TryStrToInt(Cut(lines[kLinesPerRecord - 1])) : std::nullopt;
            if (!question.empty()) {
                firstUses.Add(question, static_cast<std::size_t>(r) * kLinesPerRecord,
                              value.has_value());
            }
            if (value) CountCues(r, lines, *value);
        });

        CheckUnreadTail(static_cast<std::int32_t>(count));
        if (report_.records == 0) {
            // StartQuiz still puts lines 0 to 4 on screen before it fails on the missing sixth.
            Place(kAfter, 0, Finding::Severity::Error,
                  std::string("no record: the program shows ") +
                      (count == 0   ? "an empty question"
                       : count == 1 ? "line 1 as the question, with empty answers"
                                    : "line 1 as the question and the lines after it as answers") +
                      ", then the error \"" + ConversionMessage("") + "\", and every answer fails");
        }
        for (CueFinding& cue : cues_.Findings())
            Place(kAfter, cue.plainLine, Finding::Severity::Warning, std::move(cue.message));
        if (report_.records > kDesignedRecords) {
            Place(kAfter, static_cast<std::size_t>(kDesignedRecords) * kLinesPerRecord,
                  Finding::Severity::Warning,
                  Plural(static_cast<std::size_t>(report_.records), "record", "records") +
                      ": the program is made for at most 1000; record 1001 begins here");
        }
        std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
            return a.line != b.line ? a.line < b.line : a.order < b.order;
        });

        ForEachRecord(
            count,
            [&](std::int32_t r, const Lines& lines, std::int32_t n) { CheckRecord(r, lines, n); },
            [&](std::size_t from, const Lines& lines) {
                for (std::size_t i = from; i < count; ++i) {
                    OpenLine(i, lines[i - from]);
                    CloseLine(i);
                }
            });
        firstUses_ = nullptr;
        while (next_ < placed_.size()) Pass(placed_[next_++].finding);
        return std::move(report_);
    }

private:
    using Lines = std::array<std::string_view, kLinesPerRecord>;
    enum Order { kBefore, kAfter };
    struct Placed {
        std::size_t line;
        Order order;
        Finding finding;
    };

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

    std::size_t Number(std::size_t plainLine) const { return numbering_(plainLine); }

    void Pass(const Finding& f) {
        ++(f.severity == Finding::Severity::Error ? report_.errors : report_.warnings);
        sink_(f);
    }
    void Error(std::size_t plainLine, std::string message) {
        Pass({Finding::Severity::Error, Number(plainLine), std::move(message)});
    }
    void Warning(std::size_t plainLine, std::string message) {
        Pass({Finding::Severity::Warning, Number(plainLine), std::move(message)});
    }
    void Place(Order order, std::size_t plainLine, Finding::Severity severity,
               std::string message) {
        placed_.push_back({plainLine, order, {severity, Number(plainLine), std::move(message)}});
    }

    // Line `i` begins: the placed findings before it, then its own that need only the line.
    void OpenLine(std::size_t i, std::string_view line) {
        while (next_ < placed_.size() &&
               (placed_[next_].line < i ||
                (placed_[next_].line == i && placed_[next_].order == kBefore)))
            Pass(placed_[next_++].finding);
        if (line.size() > QuestionLines::kMaxLineLength) {
            Warning(i, "line is " + std::to_string(line.size()) +
                           " bytes long; the program shows only the first 4096");
        }
    }
    void CloseLine(std::size_t i) {
        while (next_ < placed_.size() && placed_[next_].line <= i) Pass(placed_[next_++].finding);
    }

    // The program's own message for a line that fails to convert, in UTF-8.
    static std::string ConversionMessage(std::string_view line) {
        return Cp1251ToUtf8(NotAnIntegerMessage(line));
    }

    // The text ends at the first stored byte 26 or, after decoding, at the first NUL byte.
    void CheckEnd(std::size_t storedSize) {
        const std::size_t nul = plain_.find('\0');
        std::size_t end;
        std::string what;
        if (nul != std::string::npos) {
            end = nul;
            what = "a NUL byte ends the text here";
        } else if (plain_.size() < storedSize) {
            end = plain_.size();
            what = "stored byte 26 (a NUL character in the plain text) ends the file here";
        } else {
            return;
        }
        const std::size_t unread = storedSize - end - 1;
        if (unread == 0) return;
        Place(kBefore, LineIndexAt(plain_, end), Finding::Severity::Warning,
              what + "; the " + Plural(unread, "byte", "bytes") + " after it are never read");
    }

    bool CheckCapacity() {
        if (plain_.size() <= QuestionLines::kCapacity) return false;
        Error(LineIndexAt(plain_, QuestionLines::kCapacity),
              "the plain text is " + std::to_string(plain_.size()) + " bytes, more than the " +
                  std::to_string(QuestionLines::kCapacity) +
                  " the line store takes (passed on this line): the load fails with \"Text "
                  "exceeds memo capacity\"");
        return true;
    }

    // What the program does once the answer number of a record with this question text fails to
    // convert. Such a record is never marked as asked, so it stays in the draw until a record
    // with the same question text is asked.
    std::string AfterConversionError(std::string_view question, std::string_view number) {
        const std::string shown =
            "the program shows the error \"" + ConversionMessage(number) + "\"";
        if (report_.records == 1) return shown + ", and then every answer fails";
        // The draws after the first never take a record with an empty question text.
        if (question.empty()) {
            return shown +
                   " if the record is drawn first, the only time it can come, and then "
                   "every answer fails";
        }
        const std::string later =
            " when the record is drawn. Drawn first, every answer then fails; drawn later, the "
            "question stays on screen, the answer right before is right again and this record ";
        // This record is never marked as asked; another of its text whose number converts is.
        if (firstUses_->Of(question).asked) {
            return shown + later +
                   "is drawn again until another record with its question text has been asked";
        }
        return shown + later + "keeps being drawn, so the quiz can never be passed";
    }

    void CheckUnreadTail(std::int32_t count) {
        // With no record at all these lines are what the first question shows: they are read.
        if (report_.records == 0) return;
        const std::int32_t tail = count - report_.records * kLinesPerRecord;
        if (tail < 1 || tail > 4) return;
        const std::size_t first = static_cast<std::size_t>(report_.records) * kLinesPerRecord;
        Place(kAfter, first, Finding::Severity::Warning,
              tail == 1 ? "this line after the last record is never read (a record has six)"
                        : "the " + std::to_string(tail) +
                              " lines from here on, after the last record, are never read "
                              "(a record has six)");
    }

    // `lines` holds the record's first `n` lines (6, or 5 for a last record without its number).
    void CheckRecord(std::int32_t r, const Lines& lines, std::int32_t n) {
        const auto first = static_cast<std::size_t>(r) * kLinesPerRecord;
        const auto line = [&](std::int32_t j) { return Cut(lines[static_cast<std::size_t>(j)]); };

        OpenLine(first, lines[0]);
        const std::string_view question = line(0);
        if (question.empty()) {
            // With one record the first draw is the only one, and it has no repeat check.
            if (report_.records > 1) {
                Error(first,
                      "empty question text: the record can come only as the first question and "
                      "is never drawn after that");
            }
        } else if (const std::size_t seen = firstUses_->Of(question).firstLine; seen != first) {
            Error(first, "question text repeats the one on line " + std::to_string(Number(seen)) +
                             ": once one of the two has been asked the other never comes");
        }
        CloseLine(first);

        for (std::int32_t k = 1; k <= kAnswers; ++k) {
            const std::size_t at = first + static_cast<std::size_t>(k);
            OpenLine(at, lines[static_cast<std::size_t>(k)]);
            CheckAnswer(k, at, line);
            if (k == n - 1 && n < kLinesPerRecord) {
                Error(at,
                      "the record has no sixth line, the number of the right answer; it reads as "
                      "empty, and " +
                          AfterConversionError(question, ""));
            }
            CloseLine(at);
        }
        if (n < kLinesPerRecord) return;

        const std::size_t at = first + kLinesPerRecord - 1;
        OpenLine(at, lines[kLinesPerRecord - 1]);
        const std::string_view number = line(kLinesPerRecord - 1);
        const std::optional<std::int32_t> value = TryStrToInt(number);
        if (!value) {
            Error(at, "answer number does not convert: " + AfterConversionError(question, number));
        } else if (*value < 1 || *value > kAnswers) {
            Error(at, "answer number " + std::to_string(*value) + " (" + Quoted(number) +
                          ") is not 1 to 4: no answer to this question is right");
        }
        CloseLine(at);
    }

    template <typename Line>
    void CheckAnswer(std::int32_t k, std::size_t at, const Line& line) {
        const std::string_view answer = line(k);
        if (answer.empty()) {
            Warning(at, "answer " + std::to_string(k) + " is empty");
            return;
        }
        if (HasSingleAmpersand(answer)) {
            Warning(at, "answer " + std::to_string(k) +
                            " has a single '&': the button hides it and underlines the next "
                            "character; write '&&' for an ampersand");
        }
        if (std::string fit = CaptionFitProblem(k, answer); !fit.empty())
            Warning(at, std::move(fit));
        for (std::int32_t j = 1; j < k; ++j) {
            if (line(j) == answer) {
                Warning(at, "answers " + std::to_string(j) + " and " + std::to_string(k) +
                                " are the same text");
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
        cue.numberLine = first + kLinesPerRecord - 1;
        cues_.Add(cue);
    }

    std::string plain_;
    std::string_view text_;  // plain_ up to its first NUL byte
    const LineNumbering& numbering_;
    const FindingSink& sink_;
    FirstUses* firstUses_ = nullptr;
    CueTally cues_;
    std::vector<Placed> placed_;
    std::size_t next_ = 0;  // the first of placed_ not yet passed on
    CheckReport report_;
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
                            const FindingSink& sink) {
    return Checker(std::move(stored), numbering, sink).Run();
}

void PrintFinding(std::ostream& out, const std::string& name, const Finding& f) {
    out << name << ':' << f.line << ": "
        << (f.severity == Finding::Severity::Error ? "error: " : "warning: ") << f.message << '\n';
}

void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report) {
    for (const Finding& f : report.findings) PrintFinding(out, name, f);
}

void PrintSummary(std::ostream& out, const std::string& name, const CheckReport& report) {
    out << name << ": " << Plural(static_cast<std::size_t>(report.records), "record", "records")
        << ", " << Plural(report.Count(Finding::Severity::Error), "error", "errors") << ", "
        << Plural(report.Count(Finding::Severity::Warning), "warning", "warnings") << '\n';
}
