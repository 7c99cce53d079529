#include "tool/Shift.h"

#include "quiz/RecordShape.h"
#include "runtime/StrToInt.h"

namespace {
constexpr auto kLines = static_cast<std::size_t>(kLinesPerRecord);
// Record r is judged by lines 6r to 6r + 16: its own, and the next record's number 5 past it.
constexpr std::size_t kReach = (kLines - 1) + kLines + 5;
constexpr int kMaxShift = 5;
}  // namespace

bool ShiftFinder::Bit(std::uint64_t bits, std::size_t i) const {
    if (i >= count_ || count_ - 1 - i >= 64) return false;
    return (bits >> (count_ - 1 - i)) & 1;
}

void ShiftFinder::Line(std::string_view line) {
    const std::optional<std::int32_t> value = TryStrToInt(line);
    converts_ = converts_ << 1 | static_cast<std::uint64_t>(value.has_value());
    right_ = right_ << 1 | static_cast<std::uint64_t>(value && *value >= 1 && *value <= kAnswers);
    ++count_;
    if (found_) return;
    // Every record whose lines up to kReach past its first are in can be judged; the number of
    // records there will be is not known yet, so these are taken as followed by another.
    while (!found_ && judged_ * kLines + kReach < count_) {
        Judge(judged_++, false);
    }
}

std::optional<Shift> ShiftFinder::Finish() {
    const auto records = static_cast<std::size_t>(RecordCount(static_cast<std::int32_t>(count_)));
    while (!found_ && judged_ < records) {
        const std::size_t r = judged_++;
        Judge(r, r + 1 == records);
    }
    return found_;
}

void ShiftFinder::Judge(std::size_t r, bool last) {
    const std::size_t number = r * kLines + kLines - 1;
    if (Converts(number)) return;
    for (int step = 1; step <= kMaxShift; ++step) {
        for (const int by : {-step, step}) {
            const auto at = [&](std::size_t line) {
                return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line) + by);
            };
            if (!Right(at(number))) continue;
            // The next record is off by as many; with none, the end of the text is: the last
            // record is short by the missing lines, or the extra ones follow it.
            if (last ? count_ - r * kLines != static_cast<std::size_t>(kLinesPerRecord + by)
                     : Converts(number + kLines) || !Right(at(number + kLines)))
                continue;
            found_ = Shift{static_cast<std::int32_t>(r), by};
            return;
        }
    }
}
