/*
 * Rewrites a string in one pass from left to right: Decode measures the character at the current
 * position, Acts tells whether a terminal would obey it, and Escape copies its bytes or writes a
 * hex escape. The three public functions differ only in the flags that let LF and TAB through.
 */
#include "tool/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at text[i] and its code point, or 0 for a byte that begins
// none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t Decode(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum for the length rejects overlong forms: C0 AF decodes to 0x2F, below 0x80, so it
    // returns 0.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Takes a code point, not a byte: C2 9B decodes to U+009B and is caught here, while a lone 9B
// already fails in Decode.
bool Acts(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string Escape(std::string_view text, bool keepLf, bool keepTab) {
    // Printable ASCII alone, the common case, needs no decoding.
    bool plain = true;
    // Bytes from 0x80 fail this test whether char is signed (negative) or unsigned (too large).
    for (const char c : text) plain &= c >= 0x20 && c < 0x7F;
    if (plain) return std::string(text);
    std::string out;
    out.reserve(text.size());
    char hex[16];
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = Decode(text, i, c);
        if (length == 0) {
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += hex;
            // Skips one byte only, so E2 41 gives \xe2 and then a plain A.
            ++i;
            continue;
        }
        if (Acts(c) && !(keepLf && c == '\n') && !(keepTab && c == '\t')) {
            // Acts accepts nothing above U+2069, so four hex digits are enough.
            std::snprintf(hex, sizeof hex, c < 0x80 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(c));
            out += hex;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

}  // namespace

std::string Escaped(std::string_view text) {
    return Escape(text, false, false);
}

std::string EscapedKeepingLines(std::string_view text) {
    return Escape(text, true, false);
}

std::string EscapedKeepingLayout(std::string_view text) {
    return Escape(text, true, true);
}
