#include "quiz/QuestionLines.h"

#include <algorithm>

#include "runtime/Exception.h"

void QuestionLines::SetText(std::string_view text) {
    if (text.size() > kCapacity) throw EInvalidOperation(kMemoCapacityMessage);
    Assign(std::string(CutAtNul(text)));
}

void QuestionLines::AdoptText(std::string text) {
    if (text.size() > kCapacity) throw EInvalidOperation(kMemoCapacityMessage);
    Assign(std::move(text));
}

void QuestionLines::Assign(std::string text) {
    text.resize(CutAtNul(text).size());
    // Room for the most marks the text could need (a line per byte), reserved at once: pages
    // that are never written cost address space only, not memory, and nothing is copied later.
    std::vector<std::uint32_t> marks;
    marks.reserve(text.size() / kMarkEvery + 1);
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view view) {
        if (count++ % kMarkEvery == 0)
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
    for (std::int32_t k = i % kMarkEvery; k > 0; --k)
        at = PastLineBreak(text_, NextLineBreak(text_, at));
    return at;
}

void QuestionLines::LinesAt(std::int32_t first, std::string_view* out,
                            std::int32_t n) const noexcept {
    if (first < 0) {  // no scan to share
        for (std::int32_t k = 0; k < n; ++k) out[k] = LineAt(first + k);
        return;
    }
    const std::string_view text(text_);
    std::size_t at = first < lineCount_ ? LineStart(first) : text.size();
    for (std::int32_t k = 0; k < n; ++k) {
        if (std::int64_t{first} + k >= lineCount_) {
            out[k] = {};
            continue;
        }
        const std::size_t end = NextLineBreak(text, at);
        out[k] = text.substr(at, std::min(end - at, kMaxLineLength));
        if (end < text.size()) at = PastLineBreak(text, end);
    }
}

std::string_view QuestionLines::LineAt(std::int32_t i) const noexcept {
    if (i < 0 || i >= lineCount_) return {};
    const std::string_view text(text_);
    const std::size_t begin = LineStart(i);
    // Only the part that is given back is scanned for the line's end.
    const std::string_view head = text.substr(begin, kMaxLineLength);
    return head.substr(0, NextLineBreak(head, 0));
}
