#pragma once
// UTF-8, the program's own text, to and from the UTF-16 of the Windows API.

#include <string>
#include <string_view>

// Invalid UTF-8 becomes U+FFFD, as MultiByteToWideChar does without MB_ERR_INVALID_CHARS.
std::wstring WideFromUtf8(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);
