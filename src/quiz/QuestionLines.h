#pragma once
// The lines of the decoded question file, as the quiz reads them.
//
// Line rules: the text ends at its first NUL byte; a break is CR LF, a lone CR or a lone LF (so
// LF CR is two breaks); a break at the very end of the text begins no further line, and an empty
// text has no lines. Every other byte belongs to its line. Texts are Windows-1251 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/TextFile.h"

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

// The lines of `text` by the rules above, uncut. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

class QuestionLines {
public:
    // The most text the store takes, in bytes; more raises EInvalidOperation
    // "Text exceeds memo capacity".
    static constexpr std::size_t kCapacity = 64u << 20;
    // LineAt gives at most this many bytes of a line.
    static constexpr std::size_t kMaxLineLength = 4096;

    // Reads the whole file at `path` (relative to the current directory) and replaces all lines.
    // A file that cannot be opened raises EFOpenError "Cannot open file \"FULLPATH\". REASON";
    // a file larger than kCapacity raises EInvalidOperation before it is read. On failure the
    // lines are left as they were.
    void LoadFile(const std::string& path);
    // As LoadFile(path), for a file that must still be the one `expected` stands for: a symlink
    // or another file now at `path` is refused with EFOpenError without being read.
    void LoadFile(const std::string& path, const FileIdentity& expected);

    // Replaces all lines with those of `text`; EInvalidOperation past kCapacity, lines unchanged.
    void SetText(std::string_view text);
    // As SetText, taking over `text` instead of copying it.
    void AdoptText(std::string text);

    std::int32_t LineCount() const noexcept;
    // Line i cut to kMaxLineLength bytes; the empty text for i at or past LineCount().
    // The view is valid until the next LoadFile or SetText.
    std::string_view LineAt(std::int32_t i) const noexcept;
    // out[k] = LineAt(first + k) for k below n, found in one forward scan.
    void LinesAt(std::int32_t first, std::string_view* out, std::int32_t n) const noexcept;

private:
    void Load(const std::string& path, const FileIdentity* expected);
    // Takes `text` (within kCapacity) as the new text.
    void Assign(std::string text);

    // Offset in text_ of the first byte of line i: past the break that ends line i - 1.
    std::size_t LineStart(std::int32_t i) const noexcept;

    // Every kMarkEvery-th line's start is kept; LineAt scans forward from the nearest one, so the
    // index costs 4 bytes per 6 lines, not per line, and a fetch passes at most 5 breaks. Six, so
    // that the first line of every record (the one the repeat check compares) is a mark.
    static constexpr std::int32_t kMarkEvery = 6;
    // The text up to its first NUL byte; kCapacity keeps every offset within 32 bits.
    std::string text_;
    std::int32_t lineCount_ = 0;
    // marks_[k]: offset of the start of line k * kMarkEvery.
    std::vector<std::uint32_t> marks_;
};
