#include "tool/FirstUses.h"

namespace {

// FNV-1a, 32 bits.
std::uint32_t Hash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

FirstUses::FirstUses(std::string_view text, std::size_t distinct, std::size_t maxLength)
    : text_(text), maxLength_(maxLength) {
    // At most 80 % full, so that probes stay short; always one slot free.
    std::size_t size = 16;
    while (size * 4 < distinct * 5) size *= 2;
    slots_.assign(size, Slot{0, 0});
}

std::string_view FirstUses::TextAt(std::uint32_t offset) const {
    const std::string_view rest = text_.substr(offset, maxLength_);
    return rest.substr(0, rest.find_first_of("\r\n"));
}

// The slot that holds `question`, or the free slot where it belongs.
std::size_t FirstUses::Find(std::string_view question) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(question) & mask;
    while (slots_[i].line != 0 && TextAt(slots_[i].offset) != question) i = (i + 1) & mask;
    return i;
}

void FirstUses::Add(std::string_view question, std::size_t line, bool asked) {
    Slot& slot = slots_[Find(question)];
    if (slot.line == 0) {
        slot = {static_cast<std::uint32_t>(question.data() - text_.data()),
                static_cast<std::uint32_t>(line + 1)};
    }
    if (asked) slot.line |= kAsked;
}

FirstUses::Uses FirstUses::Of(std::string_view question) const {
    const Slot& slot = slots_[Find(question)];
    return {(slot.line & ~kAsked) - 1u, (slot.line & kAsked) != 0};
}
