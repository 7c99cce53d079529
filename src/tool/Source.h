#pragma once
// An author's question source, turned into the plain text of a question file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class SourceEncoding {
    // UTF-8; a text that is not, but reads unmistakably as Windows-1251, is taken as that.
    Unstated,
    Utf8,
    Windows1251,
};

// Whether the first row of a CSV or TSV source is a header that names the columns.
enum class HeaderChoice {
    // Decided by the header rule; a row the rule cannot decide is an error.
    Unstated,
    Header,
    NoHeader,
};

struct SourceOptions {
    SourceEncoding encoding = SourceEncoding::Unstated;
    HeaderChoice header = HeaderChoice::Unstated;
};

// Something the author should know about how the source was read: "SOURCE:LINE: note: TEXT".
struct SourceNote {
    std::size_t line;  // from 1; 0 for the whole source
    std::string text;  // UTF-8
};

struct PlainSource {
    // Windows-1251 bytes, CR LF after every line: exactly what the program should decode.
    std::string text;
    // For line i of `text` (from 0), the line of the source it came from (from 1). Empty when the
    // two are the same.
    std::vector<std::size_t> sourceLines;
    std::vector<SourceNote> notes;
    // After the check: a note for an error on this source line (0: none), that the row was read
    // as a record although it might have been meant as a header.
    std::size_t maybeHeaderLine = 0;

    // The source line of plain line `index`; an index past the last line gives the line after it.
    std::size_t SourceLine(std::size_t index) const;
};

// `bytes` is the source file's content; `name` decides its kind: a name ending in ".csv" or
// ".tsv" (any letter case) is one record per row, anything else the plain six-lines-a-record
// format, unless every line of it is six tab-separated fields. A row splits at the separator its
// name gives or, when that does not give six fields in every row, at another (',', ';', TAB) that
// does. A text that starts with a UTF-16 byte order mark is read as UTF-16; a UTF-8 byte order
// mark is dropped. Raises SourceError for a NUL character (which would end the stored file) or a
// character Windows-1251 lacks (both with their column), text in another encoding, malformed CSV,
// a field that holds a line break, a row of more than six fields or, except in the last row,
// fewer, and a first row that may be a header or a record.
PlainSource ReadSource(const std::string& name, std::string_view bytes,
                       const SourceOptions& options = {});
