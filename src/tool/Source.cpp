#include "tool/Source.h"

#include <algorithm>
#include <cctype>

#include "runtime/Cp1251.h"
#include "tool/Csv.h"
#include "tool/TextPosition.h"
#include "tool/ToolError.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFieldsPerRow = 6;

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), name.end() - suffix.size(),
        [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// Every break, whatever its kind, becomes CR LF, and the last line gets one too. Bytes after a NUL
// are kept: the check then reports them as never read.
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

// A first row that names its columns: six fields, the last of them words without a digit
// ("right answer"), which no answer number that the program accepts can be.
bool IsHeaderRow(const CsvRow& row) {
    if (row.size() != kFieldsPerRow) return false;
    const std::string& last = row.back().text;
    return !last.empty() &&
           std::none_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PlainSource FromRows(std::vector<CsvRow> rows) {
    PlainSource plain;
    std::size_t first = (!rows.empty() && IsHeaderRow(rows.front())) ? 1 : 0;
    for (std::size_t r = first; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const bool last = r + 1 == rows.size();
        // A short last row is what a short last record is in the plain format; the check says
        // what the program makes of it. Anywhere else it would shift every later record.
        if (row.size() > kFieldsPerRow || (row.size() < kFieldsPerRow && !last)) {
            throw SourceError(row.front().line, 0,
                              "row has " + std::to_string(row.size()) +
                                  " fields; a record has six: question, answers 1 to 4, number "
                                  "of the right answer");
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
