// pack and unpack through the real executable: what lands in the stored file, what comes back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

// Runs the tool in a fresh temporary directory per test: writes a source or an already scrambled
// stored file there, then compares exit status, output streams and the files left behind. Two
// parameterized suites hold the tables of cases: RoundTrip takes sources through pack, unpack, CSV
// and pack again, and SourceErrors takes sources that must be refused with their place named. The
// plain tests pin what a round trip cannot show, above all the stored bytes, since a mistake made
// alike in both directions would cancel out. JoinLf builds the text unpack is expected to print,
// with a LF after the last line too.
std::string JoinLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct RoundTripCase {
    // Becomes part of the gtest name, so it must be unique in the suite and hold letters, digits
    // or underscores alone.
    const char* name;
    // The extension picks how pack reads the source: .txt a field a line, .csv split at commas,
    // .tsv at tabs. The case with "s.CSV" holds that upper case counts too.
    const char* sourceName;
    std::string source;
    std::vector<std::string> lines;  // what unpack gives back, UTF-8
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// --force: these sources are about line and field handling; some are not valid quizzes.
TEST_P(RoundTrip, UnpackGivesBackTheSourceLines) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    dir.Write(c.sourceName, c.source);
    const ToolResult pack = RunTool({"pack", "--force", c.sourceName, "-o", "Q.dat"}, dir.Path());
    // Everything below reads Q.dat, so without it the test stops here and shows what pack said.
    ASSERT_TRUE(dir.Exists("Q.dat")) << pack.err;

    const ToolResult unpack = RunTool({"unpack", "Q.dat"}, dir.Path());
    EXPECT_EQ(unpack.status, 0) << unpack.err;
    // The source's own breaks are gone by now: CR LF, lone CR and a missing final break all have
    // to come out as one LF after the line.
    EXPECT_EQ(unpack.out, JoinLf(c.lines));

    // And back again through CSV: the same stored bytes.
    const ToolResult csv = RunTool({"unpack", "--csv", "Q.dat", "-o", "again.csv"}, dir.Path());
    ASSERT_EQ(csv.status, 0) << csv.err;
    // A CSV row takes six fields and only the last may be shorter, so the seven lines of
    // EmptyLinesKept have to come back as a row of six and a row of one. That last field is empty,
    // and blank CSV lines are skipped, so unpack must write it in a form that pack does not take
    // for a blank line.
    RunTool({"pack", "--force", "again.csv", "-o", "again.dat"}, dir.Path());
    EXPECT_EQ(dir.Read("again.dat"), dir.Read("Q.dat")) << dir.Read("again.csv");
}

// The lines of one whole record: question, four answers, number of the right one. Cases that
// differ just in breaks, byte order mark or CSV dressing share it.
const std::vector<std::string> kRecord = {"q", "a", "b", "c", "d", "1"};

// CR LF is one break, and so is a CR or LF alone; "q\n\ra" is therefore "q", an empty line and
// "a". A final break ends its line and starts no new one, so "1\n\n" gives "1" and one empty line.
// In CSV a header row is dropped, a doubled quote inside quotes is one quote, and blanks around a
// field belong to it.
INSTANTIATE_TEST_SUITE_P(
    Sources, RoundTrip,
    ::testing::Values(
        RoundTripCase{"LfBreaks", "s.txt", "q\na\nb\nc\nd\n1\n", kRecord},
        RoundTripCase{"CrLfBreaks", "s.txt", "q\r\na\r\nb\r\nc\r\nd\r\n1\r\n", kRecord},
        RoundTripCase{"LoneCrBreaks", "s.txt", "q\ra\rb\rc\rd\r1\r", kRecord},
        RoundTripCase{"MixedBreaksNoFinalBreak", "s.txt", "q\r\na\rb\nc\r\nd\n1", kRecord},
        RoundTripCase{
            "LfCrIsTwoBreaks", "s.txt", "q\n\ra\nb\nc\nd\n1\n", {"q", "", "a", "b", "c", "d", "1"}},
        RoundTripCase{
            "EmptyLinesKept", "s.txt", "q\n\n\nc\nd\n1\n\n", {"q", "", "", "c", "d", "1", ""}},
        RoundTripCase{"BlanksAndTabsKept",
                      "s.txt",
                      "  q  \n a\nb \n\tc\t\nd\n 3\n",
                      {"  q  ", " a", "b ", "\tc\t", "d", " 3"}},
        RoundTripCase{"CyrillicAndPunctuation",
                      "s.txt",
                      "Что такое «глюк»?\nСбой — ошибка\nЁж, ёлка\n\"Кот\"\nA & B\n1\n",
                      {"Что такое «глюк»?", "Сбой — ошибка", "Ёж, ёлка", "\"Кот\"", "A & B", "1"}},
        RoundTripCase{"ByteOrderMarkDropped", "s.txt", "\xEF\xBB\xBFq\na\nb\nc\nd\n1\n", kRecord},
        RoundTripCase{"CsvWithHeader", "s.csv",
                      "question,answer 1,answer 2,answer 3,answer 4,right answer\nq,a,b,c,d,1\n",
                      kRecord},
        RoundTripCase{"CsvWithoutHeaderCrLfNoFinalBreak",
                      "s.csv",
                      "q,a,b,c,d,1\r\nr,e,f,g,h,2",
                      {"q", "a", "b", "c", "d", "1", "r", "e", "f", "g", "h", "2"}},
        RoundTripCase{"CsvQuoting",
                      "s.csv",
                      "\"He said \"\"hi\"\"?\",\"a, b\",,\" x \",\"\"\"\",\" 2\"\n",
                      {"He said \"hi\"?", "a, b", "", " x ", "\"", " 2"}},
        RoundTripCase{"CsvBlankLinesSkipped", "s.CSV", "\nq,a,b,c,d,1\n\n\n", kRecord},
        RoundTripCase{"CsvShortLastRow",
                      "s.csv",
                      "q,a,b,c,d,1\nr,e\n",
                      {"q", "a", "b", "c", "d", "1", "r", "e"}},
        RoundTripCase{"TsvQuotedTabAndComma",
                      "s.tsv",
                      "q\t\"a\tb\"\tc,d\t\"\"\te\t4\n",
                      {"q", "a\tb", "c,d", "", "e", "4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pack, StoresWindows1251MinusTheOffsetWithCrLfAfterEveryLine) {
    TempDir dir;
    // А is 0xC0 and я 0xFF in Windows-1251; « is 0xAB.
    dir.Write("s.txt", "Ая\n«\r1");
    // Without -o the stored file is Data.txt in the working directory.
    const ToolResult pack = RunTool({"pack", "--force", "s.txt"}, dir.Path());
    // The three source lines end in LF, in CR and in nothing, yet each is stored with CR LF.
    EXPECT_EQ(dir.Read("Data.txt"), Scramble("\xC0\xFF\r\n\xAB\r\n1\r\n")) << pack.err;
}

TEST(Pack, RfcStyleCsvFixture) {
    TempDir dir;
    const ToolResult pack =
        RunTool({"pack", std::string(TOOL_DATA_DIR) + "/rfc4180.csv", "-o", "Q.dat"}, dir.Path());
    // No --force here, so the fixture must also pass as a quiz: the empty fourth answer of its
    // first record and the blank before its last number must not stop pack.
    ASSERT_EQ(pack.status, 0) << pack.err;
    const ToolResult unpack = RunTool({"unpack", "Q.dat"}, dir.Path());
    EXPECT_EQ(unpack.out, JoinLf({"He said \"hi\"?", "a, b", "plain", "  two blanks", "", "2",
                                  "Что такое «винт»?", "Жёсткий диск", "Мама", "Камень",
                                  "last \"quoted\"", " 3"}));
}

TEST(Unpack, DecodesAsTheProgramDoes) {
    TempDir dir;
    // Ends at the stored byte 26; a NUL ends the text; long lines stay whole.
    const std::string longLine(5000, 'x');
    // The end byte is added outside Scramble because it is looked for among the stored bytes,
    // before decoding.
    dir.Write("a.dat", Scramble("one\r\ntwo\r\n") + "\x1A" + Scramble("lost\r\n"));
    // A bare LF and no final break: unpack has to take the LF as a break and end the last line
    // itself.
    dir.Write("b.dat", Scramble(longLine + "\nx"));
    EXPECT_EQ(RunTool({"unpack", "a.dat"}, dir.Path()).out, "one\ntwo\n");
    EXPECT_EQ(RunTool({"unpack", "b.dat"}, dir.Path()).out, longLine + "\nx\n");
}

TEST(Unpack, DefaultsToDataTxtAndWritesOut) {
    TempDir dir;
    dir.Write("Data.txt", Scramble("q\r\na\r\n"));
    const ToolResult unpack = RunTool({"unpack", "-o", "plain.txt"}, dir.Path());
    // Two lines are less than a record, and unpack is still expected to succeed.
    EXPECT_EQ(unpack.status, 0) << unpack.err;
    EXPECT_EQ(unpack.out, "");
    EXPECT_EQ(dir.Read("plain.txt"), "q\na\n");
}

struct SourceErrorCase {
    const char* name;
    const char* sourceName;
    std::string source;
    std::string message;  // the start of stderr
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const SourceErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class SourceErrors : public ::testing::TestWithParam<SourceErrorCase> {};

// --force does not help: there is nothing faithful to write.
TEST_P(SourceErrors, NameThePlaceAndWriteNothing) {
    // A status of 1 means the source is bad; files or streams that fail give 2.
    const SourceErrorCase& c = GetParam();
    TempDir dir;
    dir.Write(c.sourceName, c.source);
    const ToolResult pack = RunTool({"pack", "--force", c.sourceName}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    // Compared as a prefix, so a message that stops at "error: ", as in NotUtf8, leaves the
    // wording after it free.
    EXPECT_EQ(pack.err.substr(0, c.message.size()), c.message) << pack.err;
    EXPECT_FALSE(dir.Exists("Data.txt"));
}

// In "q2,€,✓" the euro sign passes, being in Windows-1251, and the check mark is character 6,
// hence 2:6. Errors of quoting or field count name the line without a column. Five fields are an
// error here because another row follows; as the last row they would be kept, as CsvShortLastRow
// shows.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceErrors,
    ::testing::Values(
        // The column counts characters, not bytes: "Жук" is three.
        SourceErrorCase{"CharacterOutsideWindows1251", "s.txt", "q\r\nЖук☺\n",
                        "s.txt:2:4: error: character U+263A"},
        SourceErrorCase{"CharacterOutsideWindows1251InCsv", "s.csv", "q,a,b,c,d,1\nq2,€,✓,c,d,1\n",
                        "s.csv:2:6: error: character U+2713"},
        SourceErrorCase{"NotUtf8", "s.txt", "q\na\nb\xFF\n", "s.txt:3:2: error: "},
        SourceErrorCase{"QuoteNeverClosed", "s.csv", "q,a,b,c,d,1\n\"q2,a\n",
                        "s.csv:2: error: quoted field is never closed"},
        SourceErrorCase{"TextAfterClosingQuote", "s.csv", "\"q\"x,a,b,c,d,1\n",
                        "s.csv:1: error: a closing quote"},
        SourceErrorCase{"ShortRowBeforeTheLast", "s.csv", "q,a,b,c,1\nr,a,b,c,d,1\n",
                        "s.csv:1: error: row has 5 fields"},
        SourceErrorCase{"TooManyFields", "s.csv", "q,a,b,c,d,1,extra\n",
                        "s.csv:1: error: row has 7 fields"},
        SourceErrorCase{"FieldWithLineBreak", "s.csv", "q,\"a\nb\",b,c,d,1\n",
                        "s.csv:1: error: field holds a line break"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
