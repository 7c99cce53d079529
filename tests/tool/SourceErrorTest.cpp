// Sources that cannot be stored as written, and the CSV header rule, through the real executable.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

struct NulCase {
    const char* name;
    const char* sourceName;
    std::string source;
    std::string position;  // SOURCE:LINE:COLUMN of the NUL
};
void PrintTo(const NulCase& c, std::ostream* os) {
    *os << c.name;
}

class NulInSource : public ::testing::TestWithParam<NulCase> {};

// Stored, a NUL is the byte that ends the file: the records after it would vanish. Nothing is
// written, --force or not, and the file already there stays.
TEST_P(NulInSource, IsAnErrorAndNothingIsWritten) {
    const NulCase& c = GetParam();
    for (const bool force : {false, true}) {
        TempDir dir;
        dir.Write(c.sourceName, c.source);
        dir.Write("Data.txt", "old");
        std::vector<std::string> args = {"pack", c.sourceName};
        if (force) args.insert(args.begin() + 1, "--force");
        const ToolResult pack = RunTool(args, dir.Path());
        EXPECT_EQ(pack.status, 1) << pack.err;
        EXPECT_EQ(pack.err, c.position +
                                ": error: NUL character (U+0000): the question file would end "
                                "here, and everything after it would never be read\n");
        EXPECT_EQ(dir.Read("Data.txt"), "old");
    }
}

const std::string kNul(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Sources, NulInSource,
    ::testing::Values(
        NulCase{"PlainSecondRecord", "s.txt",
                "q1\na\nb\nc\nd\n1\nq2\nЖa" + kNul + "b\nb\nc\nd\n2\nq3\na\nb\nc\nd\n3\n",
                "s.txt:8:3"},
        NulCase{"PlainLastByte", "s.txt", "q1\na\nb\nc\nd\n1" + kNul, "s.txt:6:2"},
        NulCase{"CsvQuotedField", "s.csv", "q1,a,b,c,d,1\nq2,\"x" + kNul + "\",b,c,d,2\n",
                "s.csv:2:6"},
        NulCase{"TsvField", "s.tsv", "q1\ta\tb\tc\td\t1\r\n" + kNul + "q2\ta\tb\tc\td\t1\r\n",
                "s.tsv:2:1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
    const char* name;
    std::string firstRow;
    bool header;
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFirstRow : public ::testing::TestWithParam<HeaderCase> {};

// A header is skipped with a note; any other first row is a record, checked like the rest.
TEST_P(CsvFirstRow, IsAHeaderOnlyWhenItLooksLikeOne) {
    const HeaderCase& c = GetParam();
    TempDir dir;
    dir.Write("s.csv", c.firstRow + "\nq?,a,b,c,d,2\n");
    const ToolResult pack = RunTool({"pack", "--force", "s.csv", "-o", "Q.dat"}, dir.Path());
    const ToolResult unpack = RunTool({"unpack", "Q.dat"}, dir.Path());
    const std::string second = "q?\na\nb\nc\nd\n2\n";
    if (c.header) {
        EXPECT_THAT(pack.err, HasSubstr("s.csv:1: note: row 1 taken as a header\n"));
        EXPECT_EQ(unpack.out, second);
    } else {
        EXPECT_THAT(pack.err, ::testing::Not(HasSubstr("header")));
        EXPECT_THAT(unpack.out, ::testing::EndsWith("\n" + second));
        EXPECT_NE(unpack.out, second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CsvFirstRow,
    ::testing::Values(HeaderCase{"ColumnNames",
                                 "question,answer 1,answer 2,answer 3,answer 4,right answer", true},
                      HeaderCase{"RussianNames",
                                 "Вопрос,Ответ А,Ответ Б,Ответ В,Ответ Г,Правильный", true},
                      HeaderCase{"NumberInWordsIsAHeader", "Кто такой юзер,a,b,c,d,three", true},
                      HeaderCase{"RightNumber", "q,a,b,c,d,1", false},
                      HeaderCase{"BrokenNumberWithADigit", "q,a,b,c,d,3.", false},
                      HeaderCase{"HexNumberWithoutDecimalDigits", "q,a,b,c,d,$A", false},
                      HeaderCase{"HexWithXPrefix", "q,a,b,c,d,xF", false},
                      HeaderCase{"EmptySixthField", "q,a,b,c,d,", false},
                      HeaderCase{"EmptyAnswer", "q,a,,c,d,right", false},
                      HeaderCase{"QuestionMark", "Кто такой юзер?,a,b,c,d,three", false},
                      HeaderCase{"QuestionMarkAndBlank", "who ? ,a,b,c,d,three", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The one byte Windows-1251 leaves undefined has no character to come back as: unpack says so in
// its help, writes U+FFFD, and pack then names the character instead of storing something else.
TEST(UndefinedByte, DoesNotComeBackThroughPackAndUnpackSaysSo) {
    TempDir dir;
    dir.Write("Q.dat", Scramble("q\x98\r\na\r\nb\r\nc\r\nd\r\n1\r\n"));
    EXPECT_THAT(RunTool({"unpack", "--help"}, dir.Path()).out,
                HasSubstr("with one exception: the byte\n0x98"));
    ASSERT_EQ(RunTool({"unpack", "Q.dat", "-o", "s.txt"}, dir.Path()).status, 0);
    EXPECT_EQ(dir.Read("s.txt"), "q\xEF\xBF\xBD\na\nb\nc\nd\n1\n");
    const ToolResult pack = RunTool({"pack", "s.txt", "-o", "again.dat"}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_THAT(pack.err, HasSubstr("s.txt:1:2: error: character U+FFFD"));
    EXPECT_FALSE(dir.Exists("again.dat"));
}

}  // namespace
