/*
 * Judges what kind of text some bytes hold. Two of the checks share one path: they take a sample
 * of whole lines, turn it into plain text by decoding it or by reading it as a source, and ask
 * whether enough of its records carry a usable answer number. The other two walk the raw bytes of
 * the whole input, one for well-formed UTF-8 and one for the letter statistics of Windows-1251
 * Cyrillic.
 */
#include "tool/FileKind.h"

#include <algorithm>
#include <cstdint>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "quiz/RecordShape.h"
#include "runtime/StrToInt.h"
#include "tool/Source.h"
#include "tool/ToolError.h"

namespace {

// Enough lines to judge by; a whole file can be 64 MiB.
constexpr std::size_t kSample = 64 * 1024;

// The sample, ending with its last whole line.
std::string_view Sample(std::string_view text) {
    if (text.size() <= kSample) return text;
    const std::size_t end = text.find_last_of("\r\n", kSample);
    return text.substr(0, end == std::string_view::npos ? kSample : end + 1);
}

// At least one whole record, and at least half of them with an answer number 1 to 4.
bool MostNumbersAreRight(std::string_view plain) {
    std::size_t lines = 0, right = 0;
    ForEachLine(plain, [&](std::string_view line) {
        if (++lines % kLinesPerRecord != 0) return;
        const std::optional<std::int32_t> value = TryStrToInt(line);
        right += value && *value >= 1 && *value <= kAnswers;
    });
    const std::size_t records = lines / kLinesPerRecord;
    // The lines of an unfinished last record count for nothing. With 3 records, 2 right numbers
    // pass (4 >= 3) and 1 fails (2 < 3).
    return right >= 1 && right * 2 >= records;
}

}  // namespace

std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t length;
        char32_t min;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, min = 0x10000;
        } else {
            // Stray continuation bytes end up here, as do C0 and C1, which could only begin
            // overlong forms, and F5 and above, which would pass U+10FFFF.
            return i;
        }
        if (i + length > bytes.size()) return i;
        // Keeps the payload bits of the lead byte: for D0 96 that is 0x10, and the loop makes it
        // 0x416, the letter Ж.
        char32_t c = b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            c = c << 6 | (next & 0x3F);
        }
        // E0 80 80 has the right shape but yields 0, below the minimum of 0x800 for three bytes;
        // surrogates are refused too.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return i;
        i += length;
    }
    return std::nullopt;
}

bool LooksScrambled(std::string_view stored) {
    return MostNumbersAreRight(DecodeInPlace(std::string(Sample(stored))));
}

bool LooksLikeSource(const std::string& name, std::string_view bytes) {
    try {
        return MostNumbersAreRight(ReadSource(name, Sample(bytes)).text);
    } catch (const SourceError&) {
        // A sample that cannot be read as a source is an answer here, not an error.
        return false;
    }
}

bool LooksLikeCp1251(std::string_view bytes) {
    // Ё ё № « » – — … “ ” „ and the no-break space.
    constexpr std::string_view kMarks = "\xA8\xB8\xB9\xAB\xBB\x96\x97\x85\x93\x94\x84\xA0";
    // Too few letters tell nothing: a stray byte is no text.
    constexpr std::size_t kMinLetters = 16;
    const auto isLetter = [](unsigned char b) { return b >= 0xC0 || b == 0xA8 || b == 0xB8; };
    std::size_t small = 0, capital = 0, inWords = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        if (!isLetter(b)) {
            if (kMarks.find(bytes[i]) == std::string_view::npos) return false;
            continue;
        }
        ++(b >= 0xE0 || b == 0xB8 ? small : capital);
        // Letters stand in words: next to another letter of the alphabet.
        const bool before = i > 0 && isLetter(static_cast<unsigned char>(bytes[i - 1]));
        const bool after =
            i + 1 < bytes.size() && isLetter(static_cast<unsigned char>(bytes[i + 1]));
        inWords += before || after;
    }
    const std::size_t letters = small + capital;
    // With 16 letters, 15 must have a neighbour (150 >= 144); 14 are too few (140).
    return letters >= kMinLetters && small >= 2 * capital && inWords * 10 >= letters * 9;
}
