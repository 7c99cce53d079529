/*
 * Converts text between Windows-1251 and UTF-8 through one pair of tables, filled from the
 * platform's own converter on the first call and only read after that. Cp1251ToUtf8 looks each
 * byte up by index and has AppendUtf8 encode the result; Utf8ToCp1251 takes one character at a
 * time from DecodeUtf8 and searches the sorted reverse table. The first direction replaces what it
 * cannot map, the second stops with an error that carries the byte offset.
 */
#include "runtime/Cp1251.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The lead byte tells the length and each later byte carries six bits, highest first: U+0410 gives
// 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Both directions, built once from glibc's own CP1251 table. Bytes below 0x80 are ASCII.
struct Tables {
    std::array<char32_t, 256> toUnicode{};
    // (code point, byte) for the 127 defined bytes from 0x80 up, sorted by code point.
    std::vector<std::pair<char32_t, unsigned char>> fromUnicode;

    Tables() {
#ifdef _WIN32
        // The system's own code page 1251. The undefined 0x98 comes back as U+0098 or as the
        // default character, both below U+00A0, where no defined byte from 0x80 up lands.
        for (unsigned b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            wchar_t out = 0;
            if (::MultiByteToWideChar(1251, 0, &in, 1, &out, 1) != 1) {
                throw Exception("the system has no Windows-1251 code page");
            }
            if (b >= 0x80 && out < 0xA0) {
                toUnicode[b] = U'\uFFFD';
                continue;
            }
            toUnicode[b] = out;
            if (b >= 0x80) fromUnicode.emplace_back(toUnicode[b], static_cast<unsigned char>(b));
        }
#else
        // Little-endian is named outright so that no byte order mark comes out and the four bytes
        // can be joined by hand below.
        iconv_t cd = iconv_open("UTF-32LE", "CP1251");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            throw Exception("the Windows-1251 converter of the C library is not available");
        }
        for (unsigned b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            // Resets the converter, so that a byte that failed leaves nothing behind for the next
            // one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
                outLeft != 0) {
                toUnicode[b] = U'\uFFFD';  // 0x98, the one byte the code page leaves undefined
                continue;
            }
            toUnicode[b] =
                static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
            // ASCII is left out because Utf8ToCp1251 copies it without a search. A failed byte
            // never gets here, so U+FFFD has no entry and 0x98, once turned into UTF-8, cannot be
            // turned back.
            if (b >= 0x80) fromUnicode.emplace_back(toUnicode[b], static_cast<unsigned char>(b));
        }
        iconv_close(cd);
#endif
        // Byte order is not code point order (0x80 is U+0402, 0xA0 is U+00A0), and the binary
        // search in Utf8ToCp1251 needs the latter.
        std::sort(fromUnicode.begin(), fromUnicode.end());
    }
};

// A constructor that throws leaves the static unbuilt, so the next call tries again.
const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// The code point at `pos`, and its length in bytes; length 0 for bytes that are not well-formed
// UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return {0, 0};
    }
    // `pos` is below the size, so the subtraction cannot wrap; a sequence cut off by the end of
    // the text is refused before its missing bytes are read.
    if (s.size() - pos < len) return {0, 0};
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return {0, 0};
        c = c << 6 | (byte(pos + i) & 0x3F);
    }
    // `min` catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
    return {c, len};
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    const Tables& t = GetTables();
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) AppendUtf8(out, t.toUnicode[static_cast<unsigned char>(b)]);
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    const Tables& t = GetTables();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto [c, len] = DecodeUtf8(utf8, pos);
        char hex[16];
        if (len == 0) {
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(utf8[pos]));
            throw ECp1251Error("byte " + std::string(hex) + " is not valid UTF-8", pos);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // 0 is the lowest byte value, so the search lands on the pair for c if there is one,
            // else on the next greater one or the end; hence both checks.
            const auto it = std::lower_bound(t.fromUnicode.begin(), t.fromUnicode.end(),
                                             std::pair<char32_t, unsigned char>(c, 0));
            if (it == t.fromUnicode.end() || it->first != c) {
                std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
                throw ECp1251Error("character " + std::string(hex) + " \"" +
                                       std::string(utf8.substr(pos, len)) +
                                       "\" has no Windows-1251 form",
                                   pos);
            }
            out += static_cast<char>(it->second);
        }
        // `len` is at least 1 here, as 0 has raised above, so the loop moves on.
        pos += len;
    }
    return out;
}
