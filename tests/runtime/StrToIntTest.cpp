/*
 * Holds the throwing and the non-throwing conversion to one table of texts. Each row runs as a
 * test of its own: TryStrToInt must return the row's value or nothing, and StrToInt must then
 * return the same value or throw EConvertError. A new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "runtime/Exception.h"
#include "runtime/StrToInt.h"

namespace {

struct ConversionCase {
    // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A std::string, not a char pointer, because the EmbeddedNul row carries a zero byte that
    // would end a C string early.
    std::string text;
    std::optional<std::int32_t> expected;  // empty: the conversion fails
};

// GoogleTest finds this by argument type. The quotes make leading and trailing blanks visible in a
// report.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StrToIntTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(StrToIntTest, AcceptsExactlyTheDocumentedForm) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.expected);
    // Asks whether a value is present, not whether it is nonzero: "0" expects 0 and takes this
    // branch.
    if (c.expected) {
        EXPECT_EQ(StrToInt(c.text), *c.expected);
    } else {
        // Caught by hand because the message is checked as well as the type. An exception of
        // another type leaves the test body, and GoogleTest reports it as a failure.
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError& e) {
            // The text goes into the message exactly as it was, blanks and all.
            EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid integer value");
        }
    }
}

// The upper limit depends on the base: decimal 2147483648 is refused, yet the same number written
// 0x80000000 gives INT_MIN. For "-$FFFFFFFF" the result is 2^32 - 4294967295 = 1. In the last row
// the literal is split because "\xa03" would be read as a single hexadecimal escape.
const ConversionCase kCases[] = {
    // Decimal, with and without a sign
    {"Plain", "3", 3},
    {"Zero", "0", 0},
    {"PlusSign", "+3", 3},
    {"MinusSign", "-1", -1},
    {"MinusZero", "-0", 0},
    {"LeadingZeros", "03", 3},
    {"ManyLeadingZeros", "0000000000000000000002147483647", INT_MAX},
    {"LeadingSpaces", "   3", 3},
    {"SpaceThenSign", " -2", -2},
    // Decimal edges of the signed 32-bit range
    {"MaxInt", "2147483647", INT_MAX},
    {"MinInt", "-2147483648", INT_MIN},
    {"OnePastMax", "2147483648", std::nullopt},
    {"PlusOnePastMax", "+2147483648", std::nullopt},
    {"OnePastMin", "-2147483649", std::nullopt},
    {"FarTooLong", "99999999999999999999999999", std::nullopt},
    // Every hexadecimal prefix
    {"DollarPrefix", "$3", 3},
    {"LowerXPrefix", "x3", 3},
    {"UpperXPrefix", "X3", 3},
    {"ZeroLowerXPrefix", "0x3", 3},
    {"ZeroUpperXPrefix", "0X3", 3},
    {"HexDigitsBothCases", "$aF", 0xAF},
    {"SignedHex", "-$10", -16},
    {"PlusHex", "+0x10", 16},
    {"SpacesThenHex", "  $7", 7},
    {"HexLeadingZeros", "$0000000000FF", 255},
    // Hexadecimal edges: 32 bits taken as a bit pattern, "-" negating it modulo 2^32
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"HexTopBit", "0x80000000", INT_MIN},
    {"HexMaxInt", "$7FFFFFFF", INT_MAX},
    {"NegatedTopBitWrapsToItself", "-$80000000", INT_MIN},
    {"NegatedAllOnes", "-$FFFFFFFF", 1},
    {"HexPast32Bits", "0x100000000", std::nullopt},
    {"HexFarPast32Bits", "$FFFFFFFFFFFFFFFFFFFF", std::nullopt},
    // Prefix or sign without digits
    {"Empty", "", std::nullopt},
    {"OnlySpaces", "   ", std::nullopt},
    {"OnlyMinus", "-", std::nullopt},
    {"OnlyPlus", "+", std::nullopt},
    {"OnlyDollar", "$", std::nullopt},
    {"OnlyZeroX", "0x", std::nullopt},
    {"MinusZeroX", "-0x", std::nullopt},
    {"OnlyX", "x", std::nullopt},
    // Anything else in the wrong place
    {"TwoSigns", "+-1", std::nullopt},
    {"DoubleMinus", "--1", std::nullopt},
    {"SpaceAfterSign", "- 1", std::nullopt},
    {"SpaceAfterPrefix", "$ 1", std::nullopt},
    {"SignAfterPrefix", "$-1", std::nullopt},
    {"TwoPrefixes", "0x$1", std::nullopt},
    {"PrefixAfterZeros", "00x1", std::nullopt},
    {"TrailingSpace", "2 ", std::nullopt},
    {"LeadingTab", "\t2", std::nullopt},
    {"TrailingTab", "2\t", std::nullopt},
    {"TrailingCr", "2\r", std::nullopt},
    {"TrailingPoint", "3.", std::nullopt},
    {"Fraction", "3.0", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"Letters", "three", std::nullopt},
    {"HexDigitInDecimal", "3A", std::nullopt},
    {"NonHexAfterPrefix", "0xG", std::nullopt},
    {"EmbeddedNul", std::string("3\0", 2), std::nullopt},
    {"CyrillicDigitLookalike", "\xc7", std::nullopt},  // Windows-1251 "З"
    {"NonBreakingSpace",
     "\xa0"
     "3",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
