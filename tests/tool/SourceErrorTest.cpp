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

enum class FirstRow { Header, Record, Error };

struct HeaderCase {
    const char* name;
    std::string firstRow;
    FirstRow outcome;
    // What pack says of it: the error's start; for a record, a note that must come (or "": no
    // word of a header at all).
    std::string said = "";
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFirstRow : public ::testing::TestWithParam<HeaderCase> {};

// A header is skipped with a note that shows it; a record is checked like the rest; a row that
// may be either stops pack, --force or not, until --header or --no-header says which.
TEST_P(CsvFirstRow, IsAHeaderOnlyWhenItLooksLikeOne) {
    const HeaderCase& c = GetParam();
    TempDir dir;
    dir.Write("s.csv", c.firstRow + "\nq?,a,b,c,d,2\n");
    const ToolResult pack = RunTool({"pack", "--force", "s.csv", "-o", "Q.dat"}, dir.Path());
    const std::string second = "q?\na\nb\nc\nd\n2\n";
    if (c.outcome == FirstRow::Error) {
        EXPECT_EQ(pack.status, 1);
        EXPECT_THAT(pack.err, ::testing::StartsWith("s.csv:1: error: " + c.said));
        EXPECT_FALSE(dir.Exists("Q.dat"));
        return;
    }
    const ToolResult unpack = RunTool({"unpack", "Q.dat"}, dir.Path());
    if (c.outcome == FirstRow::Header) {
        EXPECT_THAT(pack.err, HasSubstr("s.csv:1: note: row 1 taken as a header and skipped: " +
                                        c.firstRow + " (--no-header reads it as a record)\n"));
        EXPECT_EQ(unpack.out, second);
    } else {
        if (c.said.empty())
            EXPECT_THAT(pack.err, ::testing::Not(HasSubstr("header")));
        else
            EXPECT_THAT(pack.err, HasSubstr("s.csv:1: note: " + c.said));
        EXPECT_THAT(unpack.out, ::testing::EndsWith("\n" + second));
        EXPECT_NE(unpack.out, second);
    }
}

const std::string kMaybeHeader = "row 1 is read as a record, not as a header";

INSTANTIATE_TEST_SUITE_P(
    Rule, CsvFirstRow,
    ::testing::Values(
        HeaderCase{"ColumnNames", "question,answer 1,answer 2,answer 3,answer 4,right answer",
                   FirstRow::Header},
        HeaderCase{"RussianNames", "Вопрос,Ответ А,Ответ Б,Ответ В,Ответ Г,Правильный",
                   FirstRow::Header},
        // A record whose number is a word, or a header that names no column.
        HeaderCase{"NumberInWordsMayBeEither", "Кто такой юзер,a,b,c,d,three", FirstRow::Error,
                   "row 1 may be a header or a record"},
        HeaderCase{"NamesColumnsWithADigit",
                   "Вопрос,Ответ 1,Ответ 2,Ответ 3,Ответ 4,Верный ответ (1-4)", FirstRow::Error,
                   "row 1 names the columns, but a header's sixth field may not hold a digit"},
        HeaderCase{"NamesColumnsWithAQuestionMark", "Вопрос?,a,b,c,d,Ответ", FirstRow::Error,
                   "row 1 names the columns, but a header's first field may not end in '?'"},
        HeaderCase{"NamesAColumnWithARightNumber", "Какой вопрос задать,a,b,c,d,1",
                   FirstRow::Record},
        HeaderCase{"RightNumber", "q,a,b,c,d,1", FirstRow::Record},
        HeaderCase{"BrokenNumberWithADigit", "q,a,b,c,d,3.", FirstRow::Record},
        HeaderCase{"HexNumberWithoutDecimalDigits", "q,a,b,c,d,$A", FirstRow::Record},
        HeaderCase{"HexWithXPrefix", "q,a,b,c,d,xF", FirstRow::Record},
        HeaderCase{"EmptySixthField", "q,a,b,c,d,", FirstRow::Record},
        HeaderCase{"EmptyAnswer", "q,a,,c,d,right", FirstRow::Record, kMaybeHeader},
        HeaderCase{"QuestionMark", "Кто такой юзер?,a,b,c,d,three", FirstRow::Record, kMaybeHeader},
        HeaderCase{"QuestionMarkAndBlank", "who ? ,a,b,c,d,three", FirstRow::Record, kMaybeHeader}),
    [](const auto& info) { return std::string(info.param.name); });

// What the author says overrides the rule both ways; the two options exclude each other.
TEST(CsvFirstRowOptions, SayWhetherItIsAHeader) {
    TempDir dir;
    dir.Write("s.csv", "Кто такой юзер,a,b,c,d,three\nq?,a,b,c,d,2\n");
    const ToolResult header = RunTool({"pack", "--header", "s.csv", "-o", "h.dat"}, dir.Path());
    EXPECT_EQ(header.status, 0) << header.err;
    EXPECT_THAT(header.err, HasSubstr("s.csv:1: note: row 1 skipped as a header (--header): "
                                      "Кто такой юзер,a,b,c,d,three\n"));
    EXPECT_EQ(RunTool({"unpack", "h.dat"}, dir.Path()).out, "q?\na\nb\nc\nd\n2\n");

    const ToolResult record =
        RunTool({"pack", "--no-header", "--force", "s.csv", "-o", "r.dat"}, dir.Path());
    EXPECT_EQ(record.status, 1);
    EXPECT_THAT(record.err, HasSubstr("s.csv:1: error: write the number 1 to 4"));
    EXPECT_THAT(RunTool({"unpack", "r.dat"}, dir.Path()).out,
                ::testing::StartsWith("Кто такой юзер\n"));

    const ToolResult both = RunTool({"pack", "--header", "--no-header", "s.csv"}, dir.Path());
    EXPECT_EQ(both.status, 2);
    EXPECT_THAT(both.err, HasSubstr("--header and --no-header exclude each other"));
}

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
