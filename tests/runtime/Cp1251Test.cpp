/*
 * Checks conversion between Windows-1251 bytes and UTF-8 in both directions. Decoding turns the
 * one undefined byte into U+FFFD, whereas encoding raises ECp1251Error, with a byte offset and a
 * message, for a character it cannot express or for malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Cp1251.h"

namespace {

TEST(Cp1251Test, EveryDefinedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        // 0x98 has no character, and the U+FFFD it decodes to cannot be encoded back.
        if (b == 0x98) continue;
        // The count-and-char constructor makes byte 0 a string of length one; a C string would be
        // empty.
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1251ToUtf8(byte);
        EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
        EXPECT_NE(utf8, "\xEF\xBF\xBD") << "byte " << b;
    }
}

TEST(Cp1251Test, UndefinedByteDecodesToReplacementCharacter) {
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
}

TEST(Cp1251Test, DecodesAndEncodesKnownCharacters) {
    struct {
        // The row with a NUL gives its length, 7, since the literal alone would stop at the NUL.
        std::string cp1251, utf8;
    } const cases[] = {
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {"\xB8\xA8", "ёЁ"},
        {"\xB9", "№"},
        {"\x88", "€"},
        {"\xAB\xBB\x96\x97", "«»–—"},
        {"\xA5\xB4", "Ґґ"},
        {std::string("a\0b\tc\r\n", 7), std::string("a\0b\tc\r\n", 7)},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
    }
}

struct BadInput {
    const char* name;
    std::string utf8;
    // Counted in UTF-8 bytes, not characters: in "Да ☺" the two letters take 2 bytes each and the
    // space 1, so the smiley is at 5.
    std::size_t offset;
    std::string message;
};

void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class Utf8ToCp1251ErrorTest : public testing::TestWithParam<BadInput> {};

TEST_P(Utf8ToCp1251ErrorTest, NamesTheOffendingCharacterAndItsOffset) {
    const BadInput& c = GetParam();
    try {
        Utf8ToCp1251(c.utf8);
        ADD_FAILURE() << "no ECp1251Error";
    } catch (const ECp1251Error& e) {
        EXPECT_EQ(e.Offset(), c.offset);
        EXPECT_EQ(e.Message(), c.message);
    }
}

// A well-formed character is named by its code point, a malformed sequence by the byte at which it
// starts. "\xED\xA0\x80" would be the surrogate U+D800 and "\xF4\x90\x80\x80" would be U+110000,
// one past the last code point, so both count as malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp1251ErrorTest,
    testing::Values(BadInput{"SmileyAfterCyrillic", "Да ☺", 5,
                             "character U+263A \"☺\" has no Windows-1251 form"},
                    BadInput{"ReplacementCharacter", "\xEF\xBF\xBD", 0,
                             "character U+FFFD \"\xEF\xBF\xBD\" has no Windows-1251 form"},
                    BadInput{"LatinWithAccent", "caf\xC3\xA9", 3,
                             "character U+00E9 \"é\" has no Windows-1251 form"},
                    BadInput{"OutsideBasicPlane", "x\xF0\x9F\x98\x80", 1,
                             "character U+1F600 \"\xF0\x9F\x98\x80\" has no Windows-1251 form"},
                    BadInput{"StrayContinuationByte", "ab\x80", 2, "byte 0x80 is not valid UTF-8"},
                    BadInput{"InvalidLeadByte", "\xFF", 0, "byte 0xFF is not valid UTF-8"},
                    BadInput{"TruncatedSequence", "\xD0", 0, "byte 0xD0 is not valid UTF-8"},
                    BadInput{"OverlongNul", "\xC0\x80", 0, "byte 0xC0 is not valid UTF-8"},
                    BadInput{"Surrogate", "z\xED\xA0\x80", 1, "byte 0xED is not valid UTF-8"},
                    BadInput{"PastLastCodePoint", "\xF4\x90\x80\x80", 0,
                             "byte 0xF4 is not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
