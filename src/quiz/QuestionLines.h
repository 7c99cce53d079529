#pragma once
// The lines of the decoded question file, as the quiz reads them.
//
// The line rules are those of the text box the store stands in for (runtime/MemoLines.h).
// Texts are Windows-1251 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/RecordShape.h"
#include "runtime/MemoLines.h"
#include "runtime/TextFile.h"

class QuestionLines {
public:
    // The most text the store takes, in bytes; more raises EInvalidOperation with
    // kMemoCapacityMessage.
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
    // index costs 4 bytes per 6 lines, not per line, and a fetch passes at most 5 breaks. A
    // record's lines, so that the first line of every record (the one the repeat check compares)
    // is a mark.
    static constexpr std::int32_t kMarkEvery = kLinesPerRecord;
    // The text up to its first NUL byte; kCapacity keeps every offset within 32 bits.
    std::string text_;
    std::int32_t lineCount_ = 0;
    // marks_[k]: offset of the start of line k * kMarkEvery.
    std::vector<std::uint32_t> marks_;
};
