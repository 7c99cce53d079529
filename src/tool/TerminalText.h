#pragma once
// Text from a file (or a file name) made safe to print: every character that a terminal would
// act on rather than show is written as an escape instead.

#include <string>
#include <string_view>

// `text` is UTF-8, or meant to be. Escaped: the C0 controls and DEL as \xNN (ESC is \x1b), the C1
// controls (U+0080 to U+009F, NEL U+0085 among them) and the characters that reorder or break
// lines (U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066 to U+2069) as \uNNNN, and every byte
// that is not part of valid UTF-8 as \xNN. A backslash stays as it is, so escaping twice changes
// nothing.
std::string Escaped(std::string_view text);

// The same, but a LF stays a line break: for a message of several lines whose parts from a file
// are already escaped.
std::string EscapedKeepingLines(std::string_view text);

// The same, but TAB and LF stay: for a file's own text shown line by line, where a TAB is a blank.
std::string EscapedKeepingLayout(std::string_view text);
