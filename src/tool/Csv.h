#pragma once
// Comma- and tab-separated rows with RFC 4180 quoting.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CsvField {
    std::string text;
    // Line of the source on which the field begins, from 1.
    std::size_t line = 0;
    bool quoted = false;  // written in quotes
};
using CsvRow = std::vector<CsvField>;

// Rows of `text`. A row ends at CR LF, a lone CR or a lone LF outside quotes; a quoted field keeps
// its line breaks and reads "" as one quote; a quote inside an unquoted field is taken literally.
// An empty line gives no row. Raises SourceError for a quoted field that is never closed or is
// followed by something other than the separator or a line break.
std::vector<CsvRow> ParseCsv(std::string_view text, char separator);

// One field as it goes into a row: quoted when it holds the separator, a quote, CR or LF, or begins
// or ends with a blank (some readers trim those, and " 3" differs from "3" as an answer number).
std::string CsvQuote(std::string_view field, char separator);

// Plain lines as the CSV that unpack writes: a header row, then one row per six lines, CR LF
// after every row; lines after the last whole record give a last row with fewer fields. An empty
// first field is written as "", so that no row reads as an empty line or a row of empty fields,
// which are skipped.
class CsvRecordWriter {
public:
    using Put = std::function<void(std::string_view)>;
    // Writes the header row.
    explicit CsvRecordWriter(Put put);
    // The next line, UTF-8.
    void Line(std::string_view utf8);
    // Ends a last row with fewer fields.
    void Finish();

private:
    Put put_;
    std::size_t lines_ = 0;
};
