#include "tool/Source.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "quiz/QuestionFile.h"
#include "quiz/RecordShape.h"
#include "runtime/Cp1251.h"
#include "runtime/MemoLines.h"
#include "runtime/StrToInt.h"
#include "tool/Csv.h"
#include "tool/FileKind.h"
#include "tool/Text.h"
#include "tool/TextPosition.h"
#include "tool/ToolError.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A row holds a record, a line to a field.
constexpr auto kFieldsPerRow = static_cast<std::size_t>(kLinesPerRecord);
// The plain byte whose stored form ends the file: the program would never read past it.
constexpr char kPlainEndByte = static_cast<char>((kStoredEndByte + kScrambleOffset) % 256);
// Windows-1251 gives byte 0 to U+0000 alone, so the byte can be looked for in the UTF-8 source.
static_assert(kPlainEndByte == '\0');

std::string Hex(unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

// `columnAt` gives the column of a byte offset in `text` as its encoding counts characters.
template <typename ColumnAt>
void RefuseFileEnd(std::string_view text, const ColumnAt& columnAt) {
    const std::size_t at = text.find(kPlainEndByte);
    if (at == std::string_view::npos) return;
    throw SourceError(LineIndexAt(text, at) + 1, columnAt(text, at),
                      Tr("NUL character (U+0000): the question file would end here, and everything "
                         "after it would never be read"));
}

std::size_t ByteColumnAt(std::string_view text, std::size_t offset) {
    std::size_t start = std::min(offset, text.size());
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
    return offset - start + 1;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), name.end() - suffix.size(),
        [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// Every break, whatever its kind, becomes CR LF, and the last line gets one too.
std::string WithCrLfBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = NextLineBreak(text, begin);
        out.append(text.substr(begin, end - begin));
        out += "\r\n";
        begin = end == text.size() ? end : PastLineBreak(text, end);
    }
    return out;
}

// UTF-16 after its byte order mark, as UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) {
        throw SourceError(0, 0,
                          Tr("the text is UTF-16 but ends in half a character: save it again, as "
                             "UTF-8 if you can"));
    }
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? a << 8 | b : b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t line = 1;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            throw SourceError(line, 0,
                              Tr("the text is UTF-16 but holds half of a character pair here: save "
                                 "it again, as UTF-8 if you can"));
        }
        if (c == '\n') ++line;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-16 without a byte order mark: ASCII characters (digits, separators, line breaks) give a
// NUL byte each, all on the same side of their pairs. A stray NUL or two is no such text.
bool LooksLikeUtf16(std::string_view bytes) {
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
    }
    const std::size_t nuls = even + odd;
    return (even == 0) != (odd == 0) && nuls >= 4 && nuls * 64 >= bytes.size();
}

// The source as Windows-1251 bytes, each encoding's mistakes refused with their position.
std::string ToCp1251(const std::string& name, std::string_view bytes, const SourceOptions& options,
                     std::vector<SourceNote>& notes) {
    if (options.encoding == SourceEncoding::Windows1251) {
        RefuseFileEnd(bytes, ByteColumnAt);
        return std::string(bytes);
    }
    std::string utf16;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        utf16 = Utf16ToUtf8(bytes, bigEndian);
        bytes = utf16;
        notes.push_back({0, Tr(bigEndian ? N_("read as UTF-16 (big-endian), as its byte order mark "
                                              "says")
                                         : N_("read as UTF-16 (little-endian), as its byte order "
                                              "mark says"))});
    } else if (LooksLikeUtf16(bytes)) {
        throw SourceError(
            0, 0,
            Tr("the text is UTF-16 without a byte order mark (a NUL byte beside every "
               "ASCII character): save it as UTF-8, which a spreadsheet calls "
               "\"CSV UTF-8\""));
    }
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    if (const std::optional<std::size_t> bad = FirstInvalidUtf8(bytes)) {
        if (LooksScrambled(bytes)) {
            throw SourceError(
                0, 0,
                Format("this is a question file made by pack, not a source: 'slangquiz-file "
                       "unpack {1} -o source.txt' gives back its text, and "
                       "'slangquiz-file check {1}' checks it",
                       name));
        }
        if (options.encoding == SourceEncoding::Unstated && LooksLikeCp1251(bytes)) {
            notes.push_back({0, Tr("the text is not UTF-8 but reads as Windows-1251 (what a "
                                   "spreadsheet saves as plain \"CSV\"): read as that; give "
                                   "--encoding=windows-1251 to say so")});
            RefuseFileEnd(bytes, ByteColumnAt);
            return std::string(bytes);
        }
        throw SourceError(
            LineIndexAt(bytes, *bad) + 1, Utf8ColumnAt(bytes, *bad),
            Format("byte {1} is not valid UTF-8: save the text as UTF-8 (a spreadsheet's \"CSV "
                   "UTF-8\"), or, if it is Windows-1251, give --encoding=windows-1251",
                   Hex(static_cast<unsigned char>(bytes[*bad]))));
    }
    RefuseFileEnd(bytes, Utf8ColumnAt);
    try {
        return Utf8ToCp1251(bytes);
    } catch (const ECp1251Error& e) {
        throw SourceError(LineIndexAt(bytes, e.Offset()) + 1, Utf8ColumnAt(bytes, e.Offset()),
                          e.Message());
    }
}

std::string LowerCp1251(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) c = static_cast<char>(b + 0x20);
        if (b == 0xA8) c = '\xB8';  // Ё
    }
    return lower;
}

// A row that names the columns: "question" or "вопрос" in its first field, or "answer" or
// "ответ" in its sixth.
bool NamesColumns(const CsvRow& row) {
    if (row.size() != kFieldsPerRow) return false;
    static const std::string question = Utf8ToCp1251("вопрос");
    static const std::string answer = Utf8ToCp1251("ответ");
    const std::string first = LowerCp1251(row.front().text);
    const std::string last = LowerCp1251(row.back().text);
    return first.find("question") != std::string::npos ||
           first.find(question) != std::string::npos || last.find("answer") != std::string::npos ||
           last.find(answer) != std::string::npos;
}

bool HasDigit(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsInQuestionMark(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return end != std::string_view::npos && s[end] == '?';
}

// The header rule: six fields; none of the first five empty; the sixth not empty, without a
// digit and no answer number the program accepts ("$A" is one); the first not ending in '?'.
// A record never looks like this: its sixth field is an answer number, or a broken one that
// still holds a digit ("3.", "3 ") or is empty, and its question usually ends in a question mark.
// Kept in step with the rule in the help of pack.
bool PassesHeaderRule(const CsvRow& row) {
    if (row.size() != kFieldsPerRow) return false;
    for (std::size_t i = 0; i + 1 < kFieldsPerRow; ++i) {
        if (row[i].text.empty()) return false;
    }
    const std::string& last = row.back().text;
    if (last.empty() || TryStrToInt(last) || HasDigit(last)) return false;
    return !EndsInQuestionMark(row.front().text);
}

bool IsRightNumber(std::string_view field) {
    const std::optional<std::int32_t> value = TryStrToInt(field);
    return value && *value >= 1 && *value <= kAnswers;
}

// The row in full, for a note: its fields joined by the separator, as UTF-8.
std::string RowText(const CsvRow& row, char separator) {
    std::string text;
    for (const CsvField& field : row) {
        if (!text.empty())
            text += separator == '\t' ? std::string("\\t") : std::string(1, separator);
        text += Cp1251ToUtf8(field.text);
    }
    return text;
}

// Whether the first row is a header, and what the author is told about it.
bool TakeFirstRowAsHeader(const CsvRow& row, char separator, const SourceOptions& options,
                          PlainSource& plain) {
    const std::size_t line = row.front().line;
    if (options.header == HeaderChoice::Header) {
        plain.notes.push_back(
            {line, Format("row 1 skipped as a header (--header): {1}", RowText(row, separator))});
        return true;
    }
    if (options.header == HeaderChoice::NoHeader) return false;
    const bool rule = PassesHeaderRule(row);
    const bool names = NamesColumns(row);
    if (rule && names) {
        plain.notes.push_back(
            {line, Format("row 1 taken as a header and skipped: {1} (--no-header reads it as a "
                          "record)",
                          RowText(row, separator))});
        return true;
    }
    if (rule) {
        throw SourceError(
            line, 0,
            Tr("row 1 may be a header or a record whose last field is no number: give "
               "--header to skip it, or --no-header to read it as a record (and then "
               "write the number 1 to 4 of its right answer)"));
    }
    if (names && !IsRightNumber(row.back().text)) {
        // Names its columns, but the rule does not take it: say why, rather than check it as a
        // record with a broken number.
        const char* message =
            EndsInQuestionMark(row.front().text)
                ? N_("row 1 names the columns, but a header's first field may not end in '?': give "
                     "--header to skip it as a header, or --no-header to read it as a record")
            : HasDigit(row.back().text)
                ? N_("row 1 names the columns, but a header's sixth field may not hold a digit: "
                     "give --header to skip it as a header, or --no-header to read it as a record")
                : N_("row 1 names the columns, but a header has six fields, none of them empty: "
                     "give --header to skip it as a header, or --no-header to read it as a record");
        throw SourceError(line, 0, Tr(message));
    }
    // A sixth field with a letter in it may be a column's name rather than a broken number.
    const std::string& last = row.back().text;
    if (row.size() == kFieldsPerRow && !TryStrToInt(last) &&
        std::any_of(last.begin(), last.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0 || b == 0xA8 ||
                   b == 0xB8;
        }))
        plain.maybeHeaderLine = line;
    return false;
}

bool IsEmptyRow(const CsvRow& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const CsvField& f) { return f.text.empty() && !f.quoted; });
}

// Rows of empty fields without quotes (",,,,," from a spreadsheet's empty row) are left out.
std::vector<CsvRow> WithoutEmptyRows(std::vector<CsvRow> rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), IsEmptyRow), rows.end());
    return rows;
}

// The rows of `text` split at `separator`, or none when it has a quoting error.
std::optional<std::vector<CsvRow>> TryRows(std::string_view text, char separator) {
    try {
        return WithoutEmptyRows(ParseCsv(text, separator));
    } catch (const SourceError&) {
        return std::nullopt;
    }
}

std::size_t RowsOfSix(const std::vector<CsvRow>& rows) {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const CsvRow& row) { return row.size() == kFieldsPerRow; }));
}

bool AllSix(const std::vector<CsvRow>& rows) {
    return !rows.empty() && RowsOfSix(rows) == rows.size();
}

const char* SeparatorName(char separator) {
    return separator == ',' ? "','" : separator == ';' ? "';'" : Tr("TAB");
}

PlainSource FromRows(std::string_view text, char separator, const SourceOptions& options,
                     PlainSource plain = {}) {
    std::vector<CsvRow> rows;
    try {
        rows = WithoutEmptyRows(ParseCsv(text, separator));
    } catch (const SourceError&) {
        // Quoting that is broken with one separator ("a""b";c) can be right with another.
        const char* const others = separator == ',' ? ";\t" : separator == ';' ? ",\t" : ",;";
        for (const char* other = others; *other; ++other) {
            std::optional<std::vector<CsvRow>> split = TryRows(text, *other);
            if (!split || !AllSix(*split)) continue;
            plain.notes.push_back({0, Format("every row has six fields separated by {1}: read so",
                                             SeparatorName(*other))});
            separator = *other;
            rows = std::move(*split);
            break;
        }
        if (rows.empty()) throw;
    }
    if (!AllSix(rows)) {
        // A spreadsheet in a Russian locale separates with ';'; its "Unicode text" with TAB. The
        // separator that gives six fields in every row is taken; failing that, the one that gives
        // six in the most rows, so that the error names the rows that are wrong with it.
        std::size_t best = RowsOfSix(rows);
        for (const char other : {',', ';', '\t'}) {
            if (other == separator) continue;
            std::optional<std::vector<CsvRow>> split = TryRows(text, other);
            if (!split) continue;
            const std::size_t six = RowsOfSix(*split);
            if (six <= best && !AllSix(*split)) continue;
            best = six;
            rows = std::move(*split);
            separator = other;
            if (AllSix(rows)) break;
        }
        if (AllSix(rows)) {
            plain.notes.push_back({0, Format("every row has six fields separated by {1}: read so",
                                             SeparatorName(separator))});
        }
    }
    const bool header =
        !rows.empty() && TakeFirstRowAsHeader(rows.front(), separator, options, plain);
    const std::size_t first = header ? 1 : 0;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const bool last = r + 1 == rows.size();
        // A short last row is what a short last record is in the plain format; the check says
        // what the program makes of it. Anywhere else it would shift every later record.
        if (row.size() > kFieldsPerRow || (row.size() < kFieldsPerRow && !last)) {
            throw SourceError(row.front().line, 0,
                              Format("row has {1} fields; a record has six: question, answers 1 "
                                     "to 4, number of the right answer (fields separated by {2})",
                                     row.size(), SeparatorName(separator)));
        }
        for (const CsvField& field : row) {
            if (field.text.find_first_of("\r\n") != std::string::npos) {
                throw SourceError(
                    field.line, 0,
                    Tr("field holds a line break; a question or an answer is one line"));
            }
            plain.text += field.text;
            plain.text += "\r\n";
            plain.sourceLines.push_back(field.line);
        }
    }
    return plain;
}

}  // namespace

std::size_t PlainSource::SourceLine(std::size_t index) const {
    if (sourceLines.empty()) return index + 1;
    if (index < sourceLines.size()) return sourceLines[index];
    return sourceLines.back() + 1;
}

PlainSource ReadSource(const std::string& name, std::string_view bytes,
                       const SourceOptions& options) {
    PlainSource plain;
    const std::string text = ToCp1251(name, bytes, options, plain.notes);
    // The delimiters are ASCII, so the rows can be read from the converted bytes.
    if (EndsWithIgnoringCase(name, ".csv")) return FromRows(text, ',', options, std::move(plain));
    if (EndsWithIgnoringCase(name, ".tsv")) return FromRows(text, '\t', options, std::move(plain));
    // A spreadsheet's "Unicode text", under whatever name: a record a line, TAB between fields.
    if (text.find('\t') != std::string::npos) {
        if (std::optional<std::vector<CsvRow>> rows = TryRows(text, '\t'); rows && AllSix(*rows)) {
            plain.notes.push_back(
                {0, "every line has six fields separated by TAB: read as one record a line"});
            return FromRows(text, '\t', options, std::move(plain));
        }
    }
    plain.text = WithCrLfBreaks(text);
    return plain;
}
