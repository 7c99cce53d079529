#pragma once
// A line missing or one too many: every record after it has its lines in the wrong places, and
// each of them would give its own errors. Found once, where it begins.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct Shift {
    std::int32_t record;  // the first record whose lines are out of place, from 0
    int by;  // lines: negative when one is missing (the answer number comes early), else extra
};

// Fed the lines of a text in order, finds the first record whose answer number does not convert
// while a line 1 to 5 places off holds a number 1 to 4, the next record being off by as many
// (or, for the last record, the end of the text). Keeps no more than the last 64 lines' bits.
class ShiftFinder {
public:
    void Line(std::string_view line);
    // After the last line.
    std::optional<Shift> Finish();

private:
    // Line `i` converts / holds a number 1 to 4; lines that are not there do neither.
    bool Converts(std::size_t i) const { return Bit(converts_, i); }
    bool Right(std::size_t i) const { return Bit(right_, i); }
    bool Bit(std::uint64_t bits, std::size_t i) const;
    // Looks at record `r`, whose lines and those 16 past its first are all in or past the end.
    void Judge(std::size_t r, bool last);

    std::uint64_t converts_ = 0, right_ = 0;  // bit 0: the last line fed
    std::size_t count_ = 0;
    std::size_t judged_ = 0;  // records looked at
    std::optional<Shift> found_;
};
