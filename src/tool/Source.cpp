#include "tool/Source.h"

#include <algorithm>
#include <cctype>

#include "quiz/QuestionFile.h"
#include "runtime/Cp1251.h"
#include "runtime/StrToInt.h"
#include "tool/Csv.h"
#include "tool/Text.h"
#include "tool/TextPosition.h"
#include "tool/ToolError.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFieldsPerRow = 6;
// The plain byte whose stored form ends the file: the program would never read past it.
constexpr char kPlainEndByte = static_cast<char>((kStoredEndByte + kScrambleOffset) % 256);
// Windows-1251 gives byte 0 to U+0000 alone, so the byte can be looked for in the UTF-8 source.
static_assert(kPlainEndByte == '\0');

void RefuseFileEnd(std::string_view utf8) {
    const std::size_t at = utf8.find(kPlainEndByte);
    if (at == std::string_view::npos) return;
    throw SourceError(LineIndexAt(utf8, at) + 1, Utf8ColumnAt(utf8, at),
                      "NUL character (U+0000): the question file would end here, and everything "
                      "after it would never be read");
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out;
}

// A first row that names its columns. A record never looks like this: its sixth field is an answer
// number, or a broken one that still holds a digit ("3.", "3 ") or is empty, and its question
// usually ends in a question mark. Kept in step with the rule in the help of pack.
bool IsHeaderRow(const CsvRow& row) {
    if (row.size() != kFieldsPerRow) return false;
    for (std::size_t i = 0; i + 1 < kFieldsPerRow; ++i) {
        if (row[i].text.empty()) return false;
    }
    const std::string& last = row.back().text;
    if (last.empty() || TryStrToInt(last)) return false;
    if (std::any_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const std::string& question = row.front().text;
    const auto end = question.find_last_not_of(' ');
    return end == std::string::npos || question[end] != '?';
}

PlainSource FromRows(std::vector<CsvRow> rows) {
    PlainSource plain;
    const bool header = !rows.empty() && IsHeaderRow(rows.front());
    if (header) plain.headerLine = rows.front().front().line;
    const std::size_t first = header ? 1 : 0;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const bool last = r + 1 == rows.size();
        // A short last row is what a short last record is in the plain format; the check says
        // what the program makes of it. Anywhere else it would shift every later record.
        if (row.size() > kFieldsPerRow || (row.size() < kFieldsPerRow && !last)) {
            throw SourceError(row.front().line, 0,
                              Format("row has {1} fields; a record has six: question, answers 1 "
                                     "to 4, number of the right answer",
                                     row.size()));
        }
        for (const CsvField& field : row) {
            if (field.text.find_first_of("\r\n") != std::string::npos) {
                throw SourceError(field.line, 0,
                                  "field holds a line break; a question or an answer is one line");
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

PlainSource ReadSource(const std::string& name, std::string_view utf8) {
    if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        utf8.remove_prefix(kByteOrderMark.size());
    }
    RefuseFileEnd(utf8);
    std::string text;
    try {
        text = Utf8ToCp1251(utf8);
    } catch (const ECp1251Error& e) {
        throw SourceError(LineIndexAt(utf8, e.Offset()) + 1, Utf8ColumnAt(utf8, e.Offset()),
                          e.Message());
    }
    // The delimiters are ASCII, so the rows can be read from the converted bytes.
    if (EndsWithIgnoringCase(name, ".csv")) return FromRows(ParseCsv(text, ','));
    if (EndsWithIgnoringCase(name, ".tsv")) return FromRows(ParseCsv(text, '\t'));
    return PlainSource{WithCrLfBreaks(text), {}};
}
