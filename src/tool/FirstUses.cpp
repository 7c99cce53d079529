#include "tool/FirstUses.h"

#include <algorithm>
#include <bit>

namespace {

// FNV-1a, 32 bits, with its bits mixed (the finalizer of MurmurHash3): both the table's index and
// the tag need every byte to reach them.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
}

// The different bytes a question can hold: all but NUL, CR and LF.
constexpr std::size_t kQuestionBytes = 253;

}  // namespace

std::size_t DistinctQuestions::Most() const {
    std::size_t most = counts_[0], different = 1;
    for (std::size_t length = 1; length < counts_.size(); ++length) {
        different *= kQuestionBytes;
        most += std::min(counts_[length], different);
    }
    return most;
}

FirstUses::FirstUses(std::string_view text, std::size_t distinct, std::size_t maxLength)
    : text_(text),
      maxLength_(maxLength),
      // Offsets of non-empty questions stop short of the text's size.
      offsetBits_(static_cast<unsigned>(std::bit_width(text.empty() ? 0 : text.size() - 1))),
      tagMask_(offsetBits_ >= 32 ? 0 : ~std::uint32_t{0} << offsetBits_) {
    // At most 80 % full, so that probes stay short; always one slot free.
    slots_.assign(std::max<std::size_t>(16, distinct + distinct / 4 + 1), Slot{0, 0});
}

std::string_view FirstUses::TextAt(std::uint32_t offset) const {
    const std::string_view rest = text_.substr(offset & ~tagMask_, maxLength_);
    return rest.substr(0, rest.find_first_of("\r\n"));
}

// The index takes the hash's high bits, the tag its low ones: texts that probe the same slots
// still differ in their tags.
std::uint32_t FirstUses::Tag(std::uint32_t hash) const {
    return tagMask_ == 0 ? 0 : (hash << offsetBits_) & tagMask_;
}

// The slot that holds `question`, or the free slot where it belongs.
std::size_t FirstUses::Find(std::string_view question, std::uint32_t hash) const {
    const std::size_t size = slots_.size();
    const std::uint32_t tag = Tag(hash);
    std::size_t i = static_cast<std::size_t>((std::uint64_t{hash} * size) >> 32);
    while (slots_[i].line != 0 &&
           ((slots_[i].offset & tagMask_) != tag || TextAt(slots_[i].offset) != question)) {
        if (++i == size) i = 0;
    }
    return i;
}

void FirstUses::Add(std::string_view question, std::size_t line, bool asked) {
    const std::uint32_t hash = Hash(question);
    Slot& slot = slots_[Find(question, hash)];
    if (slot.line == 0) {
        slot = {static_cast<std::uint32_t>(question.data() - text_.data()) | Tag(hash),
                static_cast<std::uint32_t>(line + 1)};
    }
    if (asked) slot.line |= kAsked;
}

FirstUses::Uses FirstUses::Of(std::string_view question) const {
    const Slot& slot = slots_[Find(question, Hash(question))];
    return {(slot.line & ~kAsked) - 1u, (slot.line & kAsked) != 0};
}
