// The text rules the engine and the tool share with the windows: a caption's '&' and the error
// box's full stop.
#include "runtime/TextRules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct CaptionCase {
    const char* name;
    const char* caption;
    const char* shown;
    // True when an ampersand is left over once they are paired off: "&&&" is one pair, shown as
    // "&", plus one alone, which is hidden.
    bool singleAmpersand;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << '"' << c.caption << '"';
}

class CaptionRule : public ::testing::TestWithParam<CaptionCase> {};

// Both functions are checked on the same row, so the text shown and the answer about a single
// ampersand must agree.
TEST_P(CaptionRule, DoubledAmpersandShowsOneAndASingleOneHides) {
    const CaptionCase& c = GetParam();
    EXPECT_EQ(ShownCaption(c.caption), c.shown);
    EXPECT_EQ(HasSingleAmpersand(c.caption), c.singleAmpersand);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionRule,
                         ::testing::Values(CaptionCase{"Empty", "", "", false},
                                           CaptionCase{"Plain", "plain", "plain", false},
                                           CaptionCase{"Doubled", "R&&D", "R&D", false},
                                           CaptionCase{"Single", "&Yes", "Yes", true},
                                           CaptionCase{"SingleAtTheEnd", "a&", "a", true},
                                           CaptionCase{"DoubledThenSingle", "&&&", "&", true},
                                           CaptionCase{"TwoDoubled", "&&&&", "&&", false},
                                           CaptionCase{"ThreeInAWord", "a&&&b", "a&b", true}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) {
                             // Used unchanged as the test name, so these names have to be plain
                             // letters and digits.
                             return std::string(info.param.name);
                         });

struct FullStopCase {
    // Free text, unlike the names in CaptionCase: the generator below turns it into a valid test
    // name.
    const char* name;
    std::string message;
    std::string shown;
};

// Prints the name instead of the message, which may hold a line break or a byte that is not valid
// UTF-8.
void PrintTo(const FullStopCase& c, std::ostream* os) {
    *os << c.name;
}

class FullStopRule : public ::testing::TestWithParam<FullStopCase> {};

// The stop is added only when the last character's code is above that of '.', 46: '/' is 47 and
// gets one, ',' is 44 and does not. The byte must count as unsigned, since "\xe0" is 224 that way
// but -32 as a signed char, which would leave it without a stop. An empty message has no last
// character and stays empty.
TEST_P(FullStopRule, AddedUnlessTheLastCharacterIsUpToTheFullStop) {
    EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    ErrorBox, FullStopRule,
    ::testing::Values(FullStopCase{"letter", "File not found", "File not found."},
                      FullStopCase{"empty", "", ""}, FullStopCase{"full stop", "x.", "x."},
                      FullStopCase{"exclamation mark", "x!", "x!"},
                      FullStopCase{"blank", "x ", "x "},
                      FullStopCase{"line break", "x\n", "x\n"},
                      FullStopCase{"comma, below the dot", "a,", "a,"},
                      FullStopCase{"slash, above the dot", "a/", "a/."},
                      FullStopCase{"digit", "code 5", "code 5."},
                      FullStopCase{"quote", "'abc'", "'abc'"},
                      // Above '.' in code, whether UTF-8 or Windows-1251.
                      FullStopCase{"UTF-8 Cyrillic", "Ошибка", "Ошибка."},
                      FullStopCase{"Windows-1251 Cyrillic", "\xe0", "\xe0."}),
    [](const ::testing::TestParamInfo<FullStopCase>& info) {
        std::string name;
        // "full stop" becomes "full_stop". Names must stay ASCII, as std::isalnum is undefined for
        // negative char values, and must still differ after the replacement, because GoogleTest
        // rejects duplicates.
        for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
        return name;
    });

}  // namespace
