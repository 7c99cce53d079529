#pragma once
// Windows-1251 single-byte text to and from UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Exception.h"

// Every byte converts: the one byte Windows-1251 leaves undefined (0x98) becomes U+FFFD. The
// tables are built from the C library's converter on first use; without it (a C library built
// without its character sets) the first call raises Exception.
std::string Cp1251ToUtf8(std::string_view bytes);

// A character of the UTF-8 input that Windows-1251 cannot hold, or input that is not UTF-8.
class ECp1251Error : public Exception {
public:
    ECp1251Error(std::string message, std::size_t offset)
        : Exception(std::move(message)), offset_(offset) {}
    // Byte offset in the UTF-8 input of the offending character.
    std::size_t Offset() const noexcept { return offset_; }
    const char* ClassName() const noexcept override { return "ECp1251Error"; }

private:
    std::size_t offset_;
};

// Raises ECp1251Error naming the first character that has no Windows-1251 form (for example
// "character U+263A \"☺\" has no Windows-1251 form").
std::string Utf8ToCp1251(std::string_view utf8);
