#include "tool/TextPosition.h"

std::size_t LineIndexAt(std::string_view text, std::size_t offset) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        // The CR of a CR LF is not counted; its LF is.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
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
