// The part of TextFile that is the same on every platform.
#include <cstring>

#include "runtime/TextFile.h"

IoFailure TextFile::ReadText(char* buffer, std::size_t capacity, std::size_t& got) {
    if (IoFailure f = Read(buffer, capacity, got)) return f;
    // Byte 26 (Ctrl-Z) ends a text file: nothing after it is read.
    if (const void* eof = std::memchr(buffer, 26, got)) {
        got = static_cast<std::size_t>(static_cast<const char*>(eof) - buffer);
        atEnd_ = true;
    }
    return {};
}
