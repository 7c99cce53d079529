#pragma once
// The non-empty question texts of a plain text, each with the line of its first use and whether
// a record that can be marked as asked carries it, in 8 bytes per slot and 1.25 slots per text the
// table is sized for: no node or string per record, so that a file of millions of tiny records can
// be checked in memory in proportion.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How many different question texts there can be among those counted: no more than were counted,
// and, since a question holds no NUL, CR or LF byte, at most 253 of 1 byte, 253² of 2 and 253³ of
// 3. A file of millions of one-letter questions thus sizes its table for 253 texts, not millions.
class DistinctQuestions {
public:
    // A non-empty question.
    void Count(std::string_view question) { ++counts_[question.size() < 4 ? question.size() : 0]; }
    std::size_t Most() const;

private:
    std::array<std::size_t, 4> counts_{};  // by length, 1 to 3; [0] the longer ones
};

class FirstUses {
public:
    // `text` holds every question that will be passed in (it is not copied); at most `distinct`
    // different texts will come, which sizes the table once. A question is a view into `text`
    // of at most `maxLength` bytes that ends at a CR, an LF, the end of `text` or that length.
    FirstUses(std::string_view text, std::size_t distinct, std::size_t maxLength);

    // Counts one more use of `question`, on plain line `line`, by a record whose answer number
    // converts (`asked`: the program can mark it as asked) or not.
    void Add(std::string_view question, std::size_t line, bool asked);

    struct Uses {
        std::size_t firstLine;
        bool asked;  // used by at least one record that can be marked as asked
    };
    // For a question that was added.
    Uses Of(std::string_view question) const;

private:
    struct Slot {
        // The offset of the text's first byte in text_, in the bits below offsetBits_; the bits
        // above hold a tag of the text's hash (Tag), so that most other texts are told apart
        // without reading them.
        std::uint32_t offset;
        // Line of the first use plus 1, kAsked added; 0 for a free slot.
        std::uint32_t line;
    };
    static constexpr std::uint32_t kAsked = 0x80000000u;

    std::uint32_t Tag(std::uint32_t hash) const;
    std::size_t Find(std::string_view question, std::uint32_t hash) const;
    std::string_view TextAt(std::uint32_t offset) const;

    std::string_view text_;
    std::size_t maxLength_;
    unsigned offsetBits_;
    std::uint32_t tagMask_;    // the bits of Slot::offset above offsetBits_
    std::vector<Slot> slots_;  // linear probing, never full
};
