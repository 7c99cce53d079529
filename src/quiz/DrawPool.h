#pragma once
// The records a draw may still take: those with a non-empty question text that has not been
// asked. Taking a question text out removes every record that has it at once, and a draw picks
// one of the records left, each equally likely, in time that does not grow with how many were
// taken out: a click stays quick even on a file of millions of records that share one question.
//
// Memory: 8 bytes per record with a non-empty question text, and 1.5 bits per such record for
// what is left.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class QuestionLines;

// The hash by which the pool puts the records of one question text together; texts that share it
// are told apart by comparing them.
std::uint32_t QuestionTextHash(std::string_view text) noexcept;

class DrawPool {
public:
    // Every record below `records` whose question text (line kLinesPerRecord * r, as LineAt gives
    // it) is not empty. `lines` must outlive the pool and stay unchanged.
    void Build(const QuestionLines& lines, std::int32_t records);

    // How many records are left to draw.
    std::uint32_t Count() const noexcept { return count_; }
    // The record at place `k` (below Count()) among those left; every place holds a different
    // record, so a uniform k gives a uniform record.
    std::int32_t RecordAt(std::uint32_t k) const noexcept;
    // Takes out every record whose question text is `text`; nothing when none is left.
    void TakeOut(std::string_view text);

private:
    std::string_view TextOf(std::uint64_t entry) const noexcept;
    // Clears the bits of places [begin, end) and counts them off.
    void Clear(std::size_t begin, std::size_t end);
    void BuildCounts();

    const QuestionLines* lines_ = nullptr;
    // (hash of the question text << 32) | record, sorted by hash and, within a run of one hash
    // that holds more than one text, by text: the records of one question text stand together.
    std::vector<std::uint64_t> entries_;
    // Bit p of word p / 64: entries_[p] is still left.
    std::vector<std::uint64_t> left_;
    // A Fenwick tree over the words of left_ (1-based): the bits set in a span of words.
    std::vector<std::uint32_t> counts_;
    std::uint32_t count_ = 0;
};
