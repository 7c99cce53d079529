/*
 * Holds text splitting to one table of rules, first through the free SplitLines and then through
 * the QuestionLines store, which must agree with it. Once the table has proved SplitLines, a long
 * generated text uses it as the reference for the store's LineAt and LinesAt. The remaining tests
 * pin the store's limits (cut lines, capacity, reads past the end, copies) and the number of quiz
 * records a line count yields.
 */
#include "quiz/QuestionLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quiz/QuestionFile.h"
#include "runtime/Exception.h"
#include "support/Texts.h"

using namespace std::string_literals;

namespace {

// The text is a std::string, not a C string, so that a case can hold a NUL byte with more bytes
// after it.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, GivesTheLinesOfTheText) {
    const SplitCase& c = GetParam();
    const std::vector<std::string_view> got = SplitLines(c.text);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.lines);

    // The store must agree with the free function, line by line and in its count.
    QuestionLines store;
    store.SetText(c.text);
    // The count is asserted before the loop because LineAt gives "" past the end: a missing line
    // would otherwise pass for an empty one.
    ASSERT_EQ(store.LineCount(), static_cast<std::int32_t>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(store.LineAt(static_cast<std::int32_t>(i)), c.lines[i]) << "line " << i;
}

// A CR directly followed by LF is one break; any other CR or LF is a break of its own. So "\r\r\n"
// is a lone CR and then a CR LF, two empty lines, while "a\n\rb" has an empty line between its two
// breaks. The s suffix on the NUL cases keeps the bytes after the NUL, without which they would
// test a shorter text. The blank after \xff ends the hex escape, which would otherwise take in the
// b.
INSTANTIATE_TEST_SUITE_P(
    LineRules, SplitLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"CrLf", "a\r\nb\r\nc", {"a", "b", "c"}},
                      SplitCase{"LfOnly", "a\nb\nc", {"a", "b", "c"}},
                      SplitCase{"CrOnly", "a\rb\rc", {"a", "b", "c"}},
                      SplitCase{"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"TrailingBreakBeginsNoLine", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"TrailingLoneCr", "a\r", {"a"}},
                      SplitCase{"TwoTrailingBreaks", "a\r\n\r\n", {"a", ""}},
                      SplitCase{"CrLfAloneIsOneEmptyLine", "\r\n", {""}},
                      SplitCase{"LfCrAloneIsTwoEmptyLines", "\n\r", {"", ""}},
                      SplitCase{"CrCrLf", "\r\r\n", {"", ""}},
                      SplitCase{"TwoLoneCrsAreTwoBreaks", "a\r\rb", {"a", "", "b"}},
                      SplitCase{"NulCutsTheText", "a\r\nb\0c\r\nd"s, {"a", "b"}},
                      SplitCase{"NulFirst", "\0a\r\nb"s, {}},
                      SplitCase{"NulRightAfterBreak", "a\r\n\0b"s, {"a"}},
                      SplitCase{"ControlBytesBelongToTheLine",
                                "\ta\x01\x1a\x7f\xff b\t",
                                {"\ta\x01\x1a\x7f\xff b\t"}},
                      SplitCase{"BlanksKept", "  a  \n \n", {"  a  ", " "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionLinesTest, LongLineIsCutButCountedOnce) {
    const std::string longLine(5000, 'x');
    QuestionLines store;
    store.SetText(longLine + "\r\nnext");
    ASSERT_EQ(store.LineCount(), 2);
    EXPECT_EQ(store.LineAt(0), std::string(QuestionLines::kMaxLineLength, 'x'));
    EXPECT_EQ(store.LineAt(1), "next");
    // The free function gives lines uncut.
    EXPECT_EQ(SplitLines(longLine).front().size(), 5000u);
}

// The store keeps only some line starts and finds the others by scanning: every line must come
// back exact whatever stands between it and the last kept start (each kind of break, empty lines,
// a line past the 4096-byte cut, lines longer and shorter than the 16 bytes scanned at once).
TEST(QuestionLinesTest, EveryLineOfAMixedTextComesBackExact) {
    const char* const breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string text;
    for (int i = 0; i < 300; ++i) {
        std::string line;
        // Lengths run from 0 to 40, on both sides of 16, and every i with i % 7 == 3 gives an
        // empty line.
        if (i % 7 != 3) line = std::string(static_cast<std::size_t>(i * 13 % 41), 'a' + i % 26);
        if (i == 100) line = std::string(5000, 'L');
        text += line + breaks[i % 4];
    }
    // The free function keeps every line, and the table above holds it to the rules.
    std::vector<std::string> expected;
    // The views point into text, so the lines are copied out, clipped to the length the store
    // keeps.
    for (const std::string_view line : SplitLines(text))
        expected.emplace_back(line.substr(0, QuestionLines::kMaxLineLength));
    // Proves the text has the awkward breaks: each "\n\r" adds an empty line, which outweighs the
    // places where an empty line lets a "\r" join the following "\n" as one break.
    ASSERT_GT(expected.size(), 300u);
    QuestionLines store;
    store.SetText(text);
    ASSERT_EQ(store.LineCount(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(store.LineAt(static_cast<std::int32_t>(i)), expected[i]) << "line " << i;
    // A record's lines fetched in one scan agree with LineAt, past the end included.
    for (std::int32_t first = 0; first <= store.LineCount(); ++first) {
        // Six is the number of lines in a record. Starts advance by one, not six, so runs begin at
        // every line and the last ones reach past the end.
        std::string_view run[6];
        store.LinesAt(first, run, 6);
        for (std::int32_t k = 0; k < 6; ++k)
            ASSERT_EQ(run[k], store.LineAt(first + k)) << "line " << first + k;
    }
}

TEST(QuestionLinesTest, PastTheEndIsEmptyWithoutError) {
    QuestionLines store;
    EXPECT_EQ(store.LineCount(), 0);
    EXPECT_EQ(store.LineAt(0), "");
    store.SetText("a\nb");
    EXPECT_EQ(store.LineAt(2), "");
    EXPECT_EQ(store.LineAt(1000000), "");
    EXPECT_EQ(store.LineAt(INT32_MAX), "");
}

TEST(QuestionLinesTest, OverCapacityRaisesAndKeepsTheLines) {
    QuestionLines store;
    store.SetText("kept\r\nlines");
    const std::string big(QuestionLines::kCapacity + 1, 'a');
    try {
        store.SetText(big);
        FAIL() << "no error past capacity";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Text exceeds memo capacity");
    }
    // The refused text must leave the earlier one whole, so the size has to be checked before
    // anything is overwritten.
    ASSERT_EQ(store.LineCount(), 2);
    EXPECT_EQ(store.LineAt(0), "kept");
    EXPECT_EQ(store.LineAt(1), "lines");
}

TEST(QuestionLinesTest, ExactlyCapacityIsTaken) {
    std::string text(QuestionLines::kCapacity, 'a');
    // The break makes two lines, so the count also shows that the text after it was scanned. With
    // the test above this fixes the limit as inclusive.
    text[10] = '\n';
    QuestionLines store;
    store.SetText(text);
    EXPECT_EQ(store.LineCount(), 2);
}

TEST(QuestionLinesTest, CopyKeepsItsOwnLines) {
    // Short texts live inside the string object itself; a copy must not point into the original.
    auto original = std::make_unique<QuestionLines>();
    original->SetText("q\nA");
    const QuestionLines copy = *original;
    QuestionLines moved = std::move(*original);
    // Destroying the original before the reads leaves any view still pointing into it dangling.
    original.reset();
    EXPECT_EQ(copy.LineAt(0), "q");
    EXPECT_EQ(moved.LineAt(1), "A");
}

struct CountCase {
    std::int32_t lines;
    std::int32_t records;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.lines << " lines, " << c.records << " records";
}

class RecordCountTest : public ::testing::TestWithParam<CountCase> {};

// A record takes six lines, and five are enough for the last one. The expected figures equal
// (lines + 1) / 6 rounded down: 10 lines give 11 / 6 = 1, 11 lines give 12 / 6 = 2.
TEST_P(RecordCountTest, LastRecordMayLackOnlyItsAnswerNumber) {
    std::string text;
    // The final break begins no line, so the text has exactly as many lines as turns of this loop.
    for (std::int32_t i = 0; i < GetParam().lines; ++i) text += "line\r\n";
    QuestionLines store;
    store.SetText(text);
    ASSERT_EQ(store.LineCount(), GetParam().lines);
    EXPECT_EQ(RecordCount(store.LineCount()), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordCountTest,
                         ::testing::Values(CountCase{0, 0}, CountCase{4, 0}, CountCase{5, 1},
                                           CountCase{6, 1}, CountCase{10, 1}, CountCase{11, 2},
                                           CountCase{12, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.lines) + "Lines";
                         });

}  // namespace
