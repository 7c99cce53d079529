#include "quiz/QuestionLines.h"

#include <algorithm>

#include "runtime/Exception.h"

namespace {

// Offset of the first CR or LF at or after `from`, or the text's size when there is none.
std::size_t NextBreak(std::string_view text, std::size_t from) noexcept {
    while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
    return from;
}

// Offset just past the break at `at` (CR LF counts as one).
std::size_t PastBreak(std::string_view text, std::size_t at) noexcept {
    return at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

void QuestionLines::SetText(std::string_view text) {
    if (text.size() > kCapacity) throw EInvalidOperation("Text exceeds memo capacity");
    Assign(std::string(CutAtNul(text)));
}

void QuestionLines::AdoptText(std::string text) {
    if (text.size() > kCapacity) throw EInvalidOperation("Text exceeds memo capacity");
    Assign(std::move(text));
}

void QuestionLines::Assign(std::string text) {
    text.resize(CutAtNul(text).size());
    // Counted first, so that the index is allocated once at its final size.
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view) { ++count; });
    std::vector<std::uint32_t> marks;
    marks.reserve((count + kMarkEvery - 1) / kMarkEvery);
    std::size_t line = 0;
    ForEachLine(text, [&](std::string_view view) {
        if (line++ % kMarkEvery == 0)
            marks.push_back(static_cast<std::uint32_t>(view.data() - text.data()));
    });
    // Only now, with nothing left to fail, is the old content replaced.
    text_ = std::move(text);
    lineCount_ = static_cast<std::int32_t>(count);
    marks_ = std::move(marks);
}

std::int32_t QuestionLines::LineCount() const noexcept {
    return lineCount_;
}

std::size_t QuestionLines::LineStart(std::int32_t i) const noexcept {
    std::size_t at = marks_[static_cast<std::size_t>(i / kMarkEvery)];
    for (std::int32_t k = i % kMarkEvery; k > 0; --k) at = PastBreak(text_, NextBreak(text_, at));
    return at;
}

std::string_view QuestionLines::LineAt(std::int32_t i) const noexcept {
    if (i < 0 || i >= lineCount_) return {};
    const std::string_view text(text_);
    const std::size_t begin = LineStart(i);
    // Only the part that is given back is scanned for the line's end.
    const std::string_view head = text.substr(begin, kMaxLineLength);
    return head.substr(0, NextBreak(head, 0));
}
