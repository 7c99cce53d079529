#pragma once
// The non-empty question texts of a plain text, each with the line of its first use and whether
// a record that can be marked as asked carries it, in 8 bytes per slot and about 1.25 to 2.5 slots
// per text: no node or string per record, so that a file of millions of tiny records can be checked
// in memory in proportion.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
        std::uint32_t offset;  // of the text's first byte in text_
        // Line of the first use plus 1, kAsked added; 0 for a free slot.
        std::uint32_t line;
    };
    static constexpr std::uint32_t kAsked = 0x80000000u;

    std::size_t Find(std::string_view question) const;
    std::string_view TextAt(std::uint32_t offset) const;

    std::string_view text_;
    std::size_t maxLength_;
    std::vector<Slot> slots_;  // a power of two in size; linear probing
};
