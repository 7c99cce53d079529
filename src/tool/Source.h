#pragma once
// An author's question source, turned into the plain text of a question file.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct PlainSource {
    // Windows-1251 bytes, CR LF after every line: exactly what the program should decode.
    std::string text;
    // For line i of `text` (from 0), the line of the source it came from (from 1). Empty when the
    // two are the same.
    std::vector<std::size_t> sourceLines;
    // Line of the CSV row taken as a header and skipped; 0 when there was none.
    std::size_t headerLine = 0;

    // The source line of plain line `index`; an index past the last line gives the line after it.
    std::size_t SourceLine(std::size_t index) const;
};

// `utf8` is the source file's content; `name` decides its kind: a name ending in ".csv" or ".tsv"
// (any letter case) is one record per row, anything else the plain six-lines-a-record format.
// A UTF-8 byte order mark at the start is dropped. Raises SourceError for a NUL character (which
// would end the stored file) or a character Windows-1251 lacks (both with their column),
// malformed UTF-8 or CSV, a field that holds a line break, or a row of more than six fields or,
// except in the last row, fewer.
PlainSource ReadSource(const std::string& name, std::string_view utf8);
