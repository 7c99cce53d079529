#include "tool/TextPosition.h"

#include "runtime/MemoLines.h"

std::size_t LineIndexAt(std::string_view text, std::size_t offset) {
    std::size_t line = 0;
    // A break counts once the offset is past all of it: the CR of a CR LF is still on its line.
    for (std::size_t at = NextLineBreak(text, 0); at < text.size(); at = NextLineBreak(text, at)) {
        at = PastLineBreak(text, at);
        if (at > offset) break;
        ++line;
    }
    return line;
}

std::size_t Utf8ColumnAt(std::string_view text, std::size_t offset) {
    std::size_t start = offset < text.size() ? offset : text.size();
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r') --start;
    std::size_t column = 1;
    for (std::size_t i = start; i < offset && i < text.size(); ++i) {
        // Continuation bytes 10xxxxxx belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
}
