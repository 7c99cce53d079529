#include "quiz/QuestionLines.h"

#include <algorithm>
#include <cstring>

#include "runtime/Exception.h"

namespace {

// The text before its first NUL byte.
std::string_view CutAtNul(std::string_view text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul ? text.substr(0, static_cast<const char*>(nul) - text.data()) : text;
}

// Calls emit(begin, end) for every line of `text` (already cut at its NUL), as offsets.
template <typename Emit>
void ForEachLine(std::string_view text, Emit emit) {
    const std::size_t n = text.size();
    std::size_t begin = 0;
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        emit(begin, i);
        // CR LF is one break; LF CR is two, because an LF is only swallowed after a CR.
        i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        begin = i;
    }
    // A break at the very end begins no further line; the empty text has none at all.
    if (begin < n) emit(begin, n);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    text = CutAtNul(text);
    std::vector<std::string_view> lines;
    ForEachLine(text,
                [&](std::size_t b, std::size_t e) { lines.push_back(text.substr(b, e - b)); });
    return lines;
}

void QuestionLines::SetText(std::string_view text) {
    if (text.size() > kCapacity) throw EInvalidOperation("Text exceeds memo capacity");
    Assign(std::string(CutAtNul(text)));
}

void QuestionLines::Assign(std::string text) {
    text.resize(CutAtNul(text).size());
    std::vector<Span> lines;
    ForEachLine(text, [&](std::size_t b, std::size_t e) {
        lines.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)});
    });
    // Only now, with nothing left to fail, is the old content replaced.
    text_ = std::move(text);
    lines_ = std::move(lines);
}

std::int32_t QuestionLines::LineCount() const noexcept {
    return static_cast<std::int32_t>(lines_.size());
}

std::string_view QuestionLines::LineAt(std::int32_t i) const noexcept {
    if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) return {};
    const Span s = lines_[static_cast<std::size_t>(i)];
    return std::string_view(text_).substr(s.begin,
                                          std::min<std::size_t>(s.end - s.begin, kMaxLineLength));
}
