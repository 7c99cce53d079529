#pragma once
// Where a byte offset stands in a text, as an editor shows it.

#include <cstddef>
#include <string_view>

// Line, from 0, that holds byte `offset` of `text` (an offset at the end counts too). Breaks are
// those of the question file (CR LF, lone CR, lone LF), but a NUL byte does not end the text here:
// positions past it have to be shown as well.
std::size_t LineIndexAt(std::string_view text, std::size_t offset);

// Column, from 1, of byte `offset` on its line, in characters: a UTF-8 sequence counts once.
std::size_t Utf8ColumnAt(std::string_view text, std::size_t offset);
