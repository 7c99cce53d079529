/*
 * Reads CSV text into rows and writes plain lines back as CSV. ParseCsv makes one pass over the
 * text, with the current field, row and line number as its state, which its two small lambdas
 * advance. CsvRecordWriter keeps just a running count of lines, and the remainder by six decides
 * where commas and row ends go.
 */
#include "tool/Csv.h"

#include "quiz/RecordShape.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

std::vector<CsvRow> ParseCsv(std::string_view text, char separator) {
    std::vector<CsvRow> rows;
    CsvRow row;
    CsvField field{{}, 1};
    bool fieldStarted = false;  // a quote opens a quoted field only as the field's first character
    std::size_t line = 1;
    std::size_t i = 0;

    // Consumes the line break at i, if there is one; CR LF is one break.
    const auto takeBreak = [&]() {
        if (i >= text.size() || (text[i] != '\r' && text[i] != '\n')) return false;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        return true;
    };
    const auto endField = [&]() {
        row.push_back(std::move(field));
        // The next field is stamped with the current line, so a break must be taken before the
        // field is ended for the new row to start on the right line.
        field = CsvField{{}, line};
        fieldStarted = false;
    };

    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            // Kept because line moves on with each break inside the quotes, and an unclosed field
            // is reported where it opened, not at the end of the text.
            const std::size_t openLine = line;
            fieldStarted = true;
            field.quoted = true;
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw SourceError(openLine, 0, Tr("quoted field is never closed"));
                if (text[i] == '"') {
                    ++i;
                    if (i < text.size() && text[i] == '"') {
                        field.text += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                const std::size_t from = i;
                // A break is passed whole and counted, any other character singly; either way the
                // source bytes from there to i are copied, so CR LF inside quotes stays CR LF.
                if (!takeBreak()) ++i;
                field.text.append(text.substr(from, i - from));
            }
            if (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                throw SourceError(line, 0,
                                  Tr("a closing quote must be followed by the separator or the end "
                                     "of the row (write \"\" for a quote inside a quoted field)"));
            }
        } else if (c == separator) {
            ++i;
            endField();
        } else if (takeBreak()) {
            // Tells a blank line from a row. "a," has a field in row and gives two fields, the
            // second empty; a lone "" has set fieldStarted and gives one empty field; a blank line
            // has neither and is dropped.
            if (!row.empty() || fieldStarted) {
                endField();
                rows.push_back(std::move(row));
                row.clear();
            }
            field = CsvField{{}, line};
            fieldStarted = false;
        } else {
            field.text += c;
            fieldStarted = true;
            ++i;
        }
    }
    // Saves a last row that has no line break after it. After a final break both conditions are
    // false, so no extra row appears.
    if (!row.empty() || fieldStarted) {
        endField();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CsvQuote(std::string_view field, char separator) {
    const bool quote =
        field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The header goes out during construction, so the callback must be ready to take text by then. It
// is called through put_ because the parameter has been moved from.
CsvRecordWriter::CsvRecordWriter(Put put) : put_(std::move(put)) {
    put_("question,answer 1,answer 2,answer 3,answer 4,right answer\r\n");
}

namespace {
// A record's lines, one field each.
constexpr auto kFields = static_cast<std::size_t>(kLinesPerRecord);
}  // namespace

void CsvRecordWriter::Line(std::string_view utf8) {
    if (lines_ % kFields != 0) put_(",");
    put_(lines_ % kFields == 0 && utf8.empty() ? std::string("\"\"") : CsvQuote(utf8, ','));
    // Counts first, then tests: the sixth line makes the count 6, the remainder 0, and the row
    // ends.
    if (++lines_ % kFields == 0) put_("\r\n");
}

void CsvRecordWriter::Finish() {
    // After 7 lines the remainder is 1, so the open row is closed; after 6 or none there is
    // nothing to end. The count is not reset, so this belongs after the last Line, once.
    if (lines_ % kFields != 0) put_("\r\n");
}
