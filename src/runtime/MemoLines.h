#pragma once
// How a multi-line text box splits a text into lines, and the most text it takes.
//
// Line rules: the text ends at its first NUL byte; a break is CR LF, a lone CR or a lone LF (so
// LF CR is two breaks); a break at the very end of the text begins no further line, and an empty
// text has no lines. Every other byte belongs to its line.

#include <cstddef>
#include <string_view>

// The message of the error raised for a text past the box's capacity.
inline constexpr char kMemoCapacityMessage[] = "Text exceeds memo capacity";

// The text before its first NUL byte.
inline std::string_view CutAtNul(std::string_view text) noexcept {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Offset of the first CR or LF at or after `from`, or the text's size when there is none.
std::size_t NextLineBreak(std::string_view text, std::size_t from) noexcept;
// Offset just past the break that starts at `at`: CR LF is one break; LF CR is two, because an LF
// is only swallowed after a CR.
std::size_t PastLineBreak(std::string_view text, std::size_t at) noexcept;

// Calls emit(line) for every line of `text` by the rules above, in order, uncut; each view points
// into `text`. Nothing is stored, so a text of millions of lines costs no memory per line.
template <typename Emit>
void ForEachLine(std::string_view text, Emit&& emit) {
    text = CutAtNul(text);
    // A break at the very end begins no further line; the empty text has none at all.
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = NextLineBreak(text, begin);
        emit(text.substr(begin, end - begin));
        if (end == text.size()) break;
        begin = PastLineBreak(text, end);
    }
}
