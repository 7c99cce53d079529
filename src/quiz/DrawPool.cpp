#include "quiz/DrawPool.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "quiz/QuestionLines.h"
#include "quiz/RecordShape.h"

namespace {

std::uint32_t HashPart(std::uint64_t entry) noexcept {
    return static_cast<std::uint32_t>(entry >> 32);
}

std::int32_t RecordPart(std::uint64_t entry) noexcept {
    return static_cast<std::int32_t>(entry & 0xFFFFFFFFu);
}

// Sorts [first, last) in place, by an in-place radix pass on each byte of the hash from bit
// `shift` down, then std::sort within parts small enough to stay in cache. On millions of records
// in random hash order, std::sort alone spends most of its time waiting for memory; no second
// array is needed, so the peak stays that of the entries.
void SortEntries(std::uint64_t* first, std::uint64_t* last, int shift = 56) {
    constexpr std::ptrdiff_t kSmall = 4096;
    if (last - first <= kSmall || shift < 32) {
        std::sort(first, last);
        return;
    }
    const auto digit = [shift](std::uint64_t e) { return (e >> shift) & 0xFF; };
    std::size_t count[256] = {};
    for (const std::uint64_t* p = first; p != last; ++p) ++count[digit(*p)];
    std::uint64_t* next[256];
    std::uint64_t* end[256];
    std::uint64_t* at = first;
    for (int d = 0; d < 256; ++d) {
        next[d] = at;
        at += count[d];
        end[d] = at;
    }
    // Each entry is swapped straight into the part its byte names.
    for (int d = 0; d < 256; ++d) {
        while (next[d] != end[d]) {
            std::uint64_t e = *next[d];
            for (std::size_t to = digit(e); to != static_cast<std::size_t>(d); to = digit(e))
                std::swap(e, *next[to]++);
            *next[d]++ = e;
        }
    }
    for (int d = 0; d < 256; ++d) SortEntries(end[d] - count[d], end[d], shift - 8);
}

}  // namespace

std::uint32_t QuestionTextHash(std::string_view text) noexcept {
    const std::uint64_t h = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::string_view DrawPool::TextOf(std::uint64_t entry) const noexcept {
    return lines_->LineAt(kLinesPerRecord * RecordPart(entry) + kQuestionLine);
}

void DrawPool::Build(const QuestionLines& lines, std::int32_t records) {
    lines_ = &lines;
    entries_.clear();
    // Room for every record, reserved at once: the pages of records never put in (empty question
    // texts) cost address space only, not memory.
    entries_.reserve(static_cast<std::size_t>(std::max(records, 0)));
    for (std::int32_t r = 0; r < records; ++r) {
        const std::string_view text = lines.LineAt(kLinesPerRecord * r + kQuestionLine);
        if (!text.empty())
            entries_.push_back(std::uint64_t{QuestionTextHash(text)} << 32 |
                               static_cast<std::uint32_t>(r));
    }
    // Records come in ascending order, so a file of one repeated text is sorted already.
    if (!std::is_sorted(entries_.begin(), entries_.end()))
        SortEntries(entries_.data(), entries_.data() + entries_.size());
    // A run of one hash with more than one text (a collision) is put in text order, so that each
    // text's records stand together there too.
    for (auto run = entries_.begin(); run != entries_.end();) {
        const auto end = std::find_if(
            run, entries_.end(), [&](std::uint64_t e) { return HashPart(e) != HashPart(*run); });
        // A run of one entry (most of them) needs no text fetched at all.
        if (end - run > 1 && std::any_of(run + 1, end, [&, first = TextOf(*run)](std::uint64_t e) {
                return TextOf(e) != first;
            })) {
            std::sort(run, end, [&](std::uint64_t a, std::uint64_t b) {
                const std::string_view ta = TextOf(a), tb = TextOf(b);
                return ta != tb ? ta < tb : a < b;
            });
        }
        run = end;
    }
    left_.assign((entries_.size() + 63) / 64, ~std::uint64_t{0});
    if (const std::size_t tail = entries_.size() % 64; tail != 0)
        left_.back() = (std::uint64_t{1} << tail) - 1;
    count_ = static_cast<std::uint32_t>(entries_.size());
    BuildCounts();
}

void DrawPool::BuildCounts() {
    const std::size_t words = left_.size();
    counts_.assign(words + 1, 0);
    for (std::size_t i = 1; i <= words; ++i) {
        counts_[i] += static_cast<std::uint32_t>(std::popcount(left_[i - 1]));
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= words) counts_[parent] += counts_[i];
    }
}

std::int32_t DrawPool::RecordAt(std::uint32_t k) const noexcept {
    // The word that holds the k-th bit set (counted from 0): a descent of the Fenwick tree.
    std::size_t word = 0;
    std::size_t step = std::bit_floor(left_.size());
    for (; step > 0; step /= 2) {
        if (word + step < counts_.size() && counts_[word + step] <= k) {
            word += step;
            k -= counts_[word];
        }
    }
    std::uint64_t bits = left_[word];
    for (; k > 0; --k) bits &= bits - 1;
    return RecordPart(entries_[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
}

void DrawPool::TakeOut(std::string_view text) {
    if (text.empty() || count_ == 0) return;
    // By hash alone. std::equal_range, not std::ranges: clang 14, which builds the fuzz targets,
    // cannot compile the ranges of libstdc++ 12.
    struct ByHash {
        bool operator()(std::uint64_t e, std::uint32_t h) const { return HashPart(e) < h; }
        bool operator()(std::uint32_t h, std::uint64_t e) const { return h < HashPart(e); }
    };
    auto [lo, hi] =
        std::equal_range(entries_.begin(), entries_.end(), QuestionTextHash(text), ByHash{});
    if (lo == hi) return;
    // Most runs hold one text, and then only its two ends are compared. A run of several texts is
    // in text order.
    if (TextOf(*lo) != text || TextOf(*(hi - 1)) != text) {
        lo = std::partition_point(lo, hi, [&](std::uint64_t e) { return TextOf(e) < text; });
        hi = std::partition_point(lo, hi, [&](std::uint64_t e) { return TextOf(e) == text; });
    }
    Clear(static_cast<std::size_t>(lo - entries_.begin()),
          static_cast<std::size_t>(hi - entries_.begin()));
}

void DrawPool::Clear(std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    const std::size_t firstWord = begin / 64, lastWord = (end - 1) / 64;
    // Many words: counting afresh is cheaper than a tree update per word.
    const bool rebuild = lastWord - firstWord > left_.size() / 32 + 16;
    for (std::size_t w = firstWord; w <= lastWord; ++w) {
        const std::size_t lo = w == firstWord ? begin % 64 : 0;
        const std::size_t hi = w == lastWord ? (end - 1) % 64 + 1 : 64;
        const std::uint64_t mask = (hi == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1) &
                                   ~((std::uint64_t{1} << lo) - 1);
        const auto cleared = static_cast<std::uint32_t>(std::popcount(left_[w] & mask));
        if (cleared == 0) continue;
        left_[w] &= ~mask;
        count_ -= cleared;
        if (!rebuild)
            for (std::size_t i = w + 1; i < counts_.size(); i += i & (~i + 1))
                counts_[i] -= cleared;
    }
    if (rebuild) BuildCounts();
}
