#include "tool/Check.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/StrToInt.h"
#include "tool/ButtonFit.h"
#include "tool/Cues.h"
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

class Checker {
public:
    Checker(std::string_view stored, const LineNumbering& numbering)
        : stored_(stored), numbering_(numbering) {}

    CheckReport Run() {
        const std::string plain = DecodeBytes(stored_);
        // Past the capacity the load fails: no line of the file is ever shown, nothing else counts.
        if (CheckCapacity(plain)) return std::move(report_);
        CheckEnd(plain);
        lines_ = SplitLines(plain);
        const auto count = static_cast<std::int32_t>(lines_.size());
        report_.records = RecordCount(count);
        CheckLongLines();
        CheckUnreadTail(count);
        if (report_.records == 0) {
            // StartQuiz still puts lines 0 to 4 on screen before it fails on the missing sixth.
            Error(0,
                  std::string("no record: the program shows ") +
                      (count == 0   ? "an empty question"
                       : count == 1 ? "line 1 as the question, with empty answers"
                                    : "line 1 as the question and the lines after it as answers") +
                      ", then the error \"" + ConversionMessage("") + "\", and every answer fails");
        }
        for (std::int32_t r = 0; r < report_.records; ++r) CheckRecord(r);
        for (CueFinding& cue : cues_.Findings()) Warning(cue.plainLine, std::move(cue.message));
        if (report_.records > kDesignedRecords) {
            Warning(static_cast<std::size_t>(kDesignedRecords) * kLinesPerRecord,
                    Plural(static_cast<std::size_t>(report_.records), "record", "records") +
                        ": the program is made for at most 1000; record 1001 begins here");
        }
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(report_);
    }

private:
    // The line as the quiz reads it: cut to what the line store gives, empty past the end.
    std::string_view LineAt(std::int32_t i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) return {};
        return lines_[static_cast<std::size_t>(i)].substr(0, QuestionLines::kMaxLineLength);
    }

    std::size_t Number(std::size_t plainLine) const { return numbering_(plainLine); }

    void Error(std::size_t plainLine, std::string message) {
        report_.findings.push_back(
            {Finding::Severity::Error, Number(plainLine), std::move(message)});
    }
    void Warning(std::size_t plainLine, std::string message) {
        report_.findings.push_back(
            {Finding::Severity::Warning, Number(plainLine), std::move(message)});
    }

    // The program's own message for a line that fails to convert, in UTF-8.
    static std::string ConversionMessage(std::string_view line) {
        try {
            StrToInt(line);
        } catch (const EConvertError& e) {
            return Cp1251ToUtf8(e.Message());
        }
        return {};
    }

    // The text ends at the first stored byte 26 or, after decoding, at the first NUL byte.
    void CheckEnd(const std::string& plain) {
        const std::size_t nul = plain.find('\0');
        std::size_t end;
        std::string what;
        if (nul != std::string::npos) {
            end = nul;
            what = "a NUL byte ends the text here";
        } else if (plain.size() < stored_.size()) {
            end = plain.size();
            what = "stored byte 26 (a NUL character in the plain text) ends the file here";
        } else {
            return;
        }
        const std::size_t unread = stored_.size() - end - 1;
        if (unread == 0) return;
        Warning(LineIndexAt(plain, end),
                what + "; the " + Plural(unread, "byte", "bytes") + " after it are never read");
    }

    bool CheckCapacity(const std::string& plain) {
        if (plain.size() <= QuestionLines::kCapacity) return false;
        Error(LineIndexAt(plain, QuestionLines::kCapacity),
              "the plain text is " + std::to_string(plain.size()) + " bytes, more than the " +
                  std::to_string(QuestionLines::kCapacity) +
                  " the line store takes (passed on this line): the load fails with \"Text "
                  "exceeds memo capacity\"");
        return true;
    }

    // What the program does once the answer number of record `r` fails to convert. Such a
    // record is never marked as asked, so it stays in the draw until a record with the same
    // question text is asked.
    std::string AfterConversionError(std::int32_t r, std::string_view number) {
        const std::string shown =
            "the program shows the error \"" + ConversionMessage(number) + "\"";
        if (report_.records == 1) return shown + ", and then every answer fails";
        const std::string later =
            " when the record is drawn. Drawn first, every answer then fails; drawn later, the "
            "question stays on screen, the answer right before is right again and this record ";
        if (SharesQuestionText(r)) {
            return shown + later +
                   "is drawn again until another record with its question text has been asked";
        }
        return shown + later + "keeps being drawn, so the quiz can never be passed";
    }

    bool SharesQuestionText(std::int32_t r) {
        if (questionTexts_.empty()) {
            for (std::int32_t i = 0; i < report_.records; ++i)
                ++questionTexts_[LineAt(i * kLinesPerRecord)];
        }
        return questionTexts_[LineAt(r * kLinesPerRecord)] > 1;
    }

    void CheckLongLines() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].size() > QuestionLines::kMaxLineLength) {
                Warning(i, "line is " + std::to_string(lines_[i].size()) +
                               " bytes long; the program shows only the first 4096");
            }
        }
    }

    void CheckUnreadTail(std::int32_t count) {
        // With no record at all these lines are what the first question shows: they are read.
        if (report_.records == 0) return;
        const std::int32_t tail = count - report_.records * kLinesPerRecord;
        if (tail < 1 || tail > 4) return;
        const std::size_t first = static_cast<std::size_t>(report_.records) * kLinesPerRecord;
        Warning(first, tail == 1
                           ? "this line after the last record is never read (a record has six)"
                           : "the " + std::to_string(tail) +
                                 " lines from here on, after the last record, are never read "
                                 "(a record has six)");
    }

    void CheckRecord(std::int32_t r) {
        const std::int32_t first = r * kLinesPerRecord;
        const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };

        const std::string_view question = LineAt(first);
        if (question.empty()) {
            // With one record the first draw is the only one, and it has no repeat check.
            if (report_.records > 1) {
                Error(at(first),
                      "empty question text: the record can come only as the first question and "
                      "is never drawn after that");
            }
        } else if (const auto seen = questions_.find(question); seen != questions_.end()) {
            Error(at(first), "question text repeats the one on line " +
                                 std::to_string(Number(seen->second)) +
                                 ": once one of the two has been asked the other never comes");
        } else {
            questions_.emplace(question, at(first));
        }

        for (std::int32_t k = 1; k <= kAnswers; ++k) {
            const std::string_view answer = LineAt(first + k);
            if (answer.empty()) {
                Warning(at(first + k), "answer " + std::to_string(k) + " is empty");
                continue;
            }
            if (HasSingleAmpersand(answer)) {
                Warning(at(first + k),
                        "answer " + std::to_string(k) +
                            " has a single '&': the button hides it and underlines the next "
                            "character; write '&&' for an ampersand");
            }
            if (std::string fit = CaptionFitProblem(k, answer); !fit.empty())
                Warning(at(first + k), std::move(fit));
            for (std::int32_t j = 1; j < k; ++j) {
                if (LineAt(first + j) == answer) {
                    Warning(at(first + k), "answers " + std::to_string(j) + " and " +
                                               std::to_string(k) + " are the same text");
                    break;
                }
            }
        }

        const std::int32_t numberLine = first + kLinesPerRecord - 1;
        const std::string_view number = LineAt(numberLine);
        if (at(numberLine) >= lines_.size()) {
            Error(lines_.size() - 1,
                  "the record has no sixth line, the number of the right answer; it reads as "
                  "empty, and " +
                      AfterConversionError(r, number));
            return;
        }
        const std::optional<std::int32_t> value = TryStrToInt(number);
        if (!value) {
            Error(at(numberLine),
                  "answer number does not convert: " + AfterConversionError(r, number));
        } else if (*value < 1 || *value > kAnswers) {
            Error(at(numberLine), "answer number " + std::to_string(*value) + " (" +
                                      Quoted(number) +
                                      ") is not 1 to 4: no answer to this question is right");
        } else {
            CueRecord cue;
            for (std::int32_t k = 1; k <= kAnswers; ++k)
                cue.shown[static_cast<std::size_t>(k - 1)] = ShownCaption(LineAt(first + k));
            cue.right = *value;
            cue.rightLine = at(first + *value);
            cue.numberLine = at(numberLine);
            cues_.Add(cue);
        }
    }

    std::string_view stored_;
    const LineNumbering& numbering_;
    std::vector<std::string_view> lines_;
    std::map<std::string_view, std::size_t> questions_;       // text -> plain line of its first use
    std::map<std::string_view, std::int32_t> questionTexts_;  // text -> records; filled on need
    CueTally cues_;
    CheckReport report_;
};

}  // namespace

std::size_t CheckReport::Count(Finding::Severity severity) const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(),
                      [&](const Finding& f) { return f.severity == severity; }));
}

CheckReport CheckStoredFile(std::string_view stored, const LineNumbering& numbering) {
    return Checker(stored, numbering).Run();
}

void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report) {
    for (const Finding& f : report.findings) {
        out << name << ':' << f.line << ": "
            << (f.severity == Finding::Severity::Error ? "error: " : "warning: ") << f.message
            << '\n';
    }
}

void PrintSummary(std::ostream& out, const std::string& name, const CheckReport& report) {
    out << name << ": " << Plural(static_cast<std::size_t>(report.records), "record", "records")
        << ", " << Plural(report.Count(Finding::Severity::Error), "error", "errors") << ", "
        << Plural(report.Count(Finding::Severity::Warning), "warning", "warnings") << '\n';
}
