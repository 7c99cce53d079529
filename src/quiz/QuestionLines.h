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

    std::int32_t LineCount() const noexcept;
    // Line i cut to kMaxLineLength bytes; the empty text for i at or past LineCount().
    // The view is valid until the next LoadFile or SetText.
    std::string_view LineAt(std::int32_t i) const noexcept;

private:
    void Load(const std::string& path, const FileIdentity* expected);
    // Takes `text` (within kCapacity) as the new text.
    void Assign(std::string text);

    // A line as offsets into text_, so that copying or moving the store never leaves a line
    // pointing into another object's text.
    struct Span {
        std::uint32_t begin;
        std::uint32_t end;
    };
    // The text up to its first NUL byte; kCapacity keeps every offset within 32 bits.
    std::string text_;
    std::vector<Span> lines_;
};
