// The mistakes authors make, through the real executable: each one named once, with what to
// write instead, and what can be read without guessing read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ToolRunner.h"

namespace {

// The last line of every report of check: the fonts the fit of answers and questions assumes.
const std::string kFitLine =
    "fit measured with Liberation Sans Bold, 11 px (answer buttons) and Liberation Sans Bold, "
    "13 px (question box), the program's own font and style\n";

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Record "q<n>" in the plain form, LF after every line; its answers tell it from the others.
std::string Record(int n, const std::string& number = "1") {
    const std::string q = std::to_string(n);
    return "q" + q + "\na" + q + "\nb" + q + "\nc" + q + "\nd" + q + "\n" + number + "\n";
}

std::string Records(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += Record(n, std::to_string(1 + n % 4));
    return text;
}

struct ShiftCase {
    const char* name;
    std::string plain;
    std::string report;  // all check prints
};
void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftedRecords : public ::testing::TestWithParam<ShiftCase> {};

// One error where the records begin to stand in the wrong lines, and none for every record
// after it.
TEST_P(ShiftedRecords, AreReportedOnce) {
    const ShiftCase& c = GetParam();
    TempDir dir;
    dir.Write("Data.txt", Scramble(c.plain));
    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_EQ(check.out, c.report + kFitLine);
    EXPECT_EQ(check.status, 1);
}

const std::string kShifted =
    ": error: a line seems to be missing (or one too many) near line 13: records from here on "
    "are shifted by ";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, ShiftedRecords,
    ::testing::Values(
        ShiftCase{"AnswerMissing", Records(1, 2) + "q3\na\nb\nc\n3\n" + Records(4, 8),
                  "Data.txt:13" + kShifted + "1\nData.txt: 8 records, 1 error, 0 warnings\n"},
        ShiftCase{"BlankLineBetweenRecords", Records(1, 2) + "\n" + Records(3, 8),
                  "Data.txt:13" + kShifted + "1\nData.txt: 8 records, 1 error, 0 warnings\n"},
        ShiftCase{"FiveAnswers", Records(1, 2) + "q3\na\nb\nc\nd\ne\n3\n" + Records(4, 8),
                  "Data.txt:13" + kShifted + "1\nData.txt: 8 records, 1 error, 0 warnings\n"},
        ShiftCase{"TwoLinesMissing", Records(1, 2) + "q3\na\nb\n3\n" + Records(4, 9),
                  "Data.txt:13" + kShifted + "2\nData.txt: 8 records, 1 error, 0 warnings\n"},
        // With no record after it, the end of the text tells: it comes a line early.
        ShiftCase{"AnswerMissingInTheLastRecord", Records(1, 2) + "q3\na\nb\nc\n3\n",
                  "Data.txt:13" + kShifted + "1\nData.txt: 3 records, 1 error, 0 warnings\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers that are numbers next to a broken answer number do not make a shift of it.
TEST(ShiftedRecords, NeedMoreThanANumberNearby) {
    TempDir dir;
    dir.Write("Data.txt", Scramble(Records(1, 2) + "q3\n1\n2\n3\n4\nx\n" + Records(4, 5) +
                                   "q6\n1\n2\n3\n4\nx\n"));
    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_THAT(check.out, Not(HasSubstr("seems to be missing")));
    EXPECT_THAT(check.out, HasSubstr("Data.txt:18: error: write the number 1 to 4"));
    EXPECT_THAT(check.out, HasSubstr("Data.txt:36: error: write the number 1 to 4"));
}

// The line pack reports is the source's, and the short last record's own error is not repeated.
TEST(ShiftedRecords, AreReportedOnTheSourceLineByPack) {
    TempDir dir;
    dir.Write("s.csv", "q1,a,b,c,d,1\nq2,a,b,c,2\n\nq3,a,b,c,d,3\n");
    // A CSV row of five fields is an error of its own; a plain source shows the shift.
    EXPECT_THAT(RunTool({"pack", "s.csv"}, dir.Path()).err,
                StartsWith("s.csv:2: error: row has 5 fields"));
    dir.Write("s.txt", "\n" + Records(1, 4));
    const ToolResult pack = RunTool({"pack", "s.txt"}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_THAT(pack.err, StartsWith("s.txt:1: error: a line seems to be missing (or one too "
                                     "many) near line 1: records from here on are shifted by 1\n"
                                     "slangquiz-file: pack: 1 error"));
}

struct NumberCase {
    const char* line;
    std::string said;  // what follows "write the number 1 to 4 ... (buttons А to Г are 1 to 4)"
};

// The fix comes first, and names the number the author most likely meant.
TEST(AnswerNumber, ThatDoesNotConvertSaysWhatToWriteFirst) {
    const NumberCase cases[] = {
        {"Б", ": 2 in place of 'Б'"},   {"в)", ": 3 in place of 'в)'"},
        {"2.", ": 2 in place of '2.'"}, {"1)", ": 1 in place of '1)'"},
        {"D", ": 4 in place of 'D'"},   {" 3 ", ": 3 in place of ' 3 '"},
        {"x", " in place of 'x'"},      {"12.", " in place of '12.'"},
        {"Д", " in place of 'Д'"},      {"Бб", " in place of 'Бб'"},
        {"два", " in place of 'два'"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        dir.Write("s.txt", Record(1, c.line));
        const ToolResult pack = RunTool({"pack", "s.txt"}, dir.Path());
        EXPECT_THAT(pack.err, StartsWith("s.txt:6: error: write the number 1 to 4 of the right "
                                         "answer (buttons А to Г are 1 to 4)" +
                                         c.said +
                                         ", which does not convert: the program shows "
                                         "the error"));
    }
}

// Each command given the kind of file another one takes says so and names that one.
TEST(WrongKindOfFile, IsNamedWithTheCommandThatFits) {
    TempDir dir;
    dir.Write("q.txt", Records(1, 3));
    dir.Write("q.csv", "q1,a,b,c,d,1\nq2,a,b,c,d,2\n");
    ASSERT_EQ(RunTool({"pack", "q.txt", "-o", "Q.dat"}, dir.Path()).status, 0);

    const ToolResult pack = RunTool({"pack", "Q.dat", "-o", "again.dat"}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_EQ(pack.err,
              "Q.dat: error: this is a question file made by pack, not a source: 'slangquiz-file "
              "unpack Q.dat -o source.txt' gives back its text, and 'slangquiz-file check Q.dat' "
              "checks it\n");
    EXPECT_FALSE(dir.Exists("again.dat"));

    for (const std::string source : {"q.txt", "q.csv"}) {
        const ToolResult check = RunTool({"check", source}, dir.Path());
        EXPECT_EQ(check.status, 1);
        EXPECT_EQ(check.out, source +
                                 ": error: this is a question source, not a question file made "
                                 "by pack: 'slangquiz-file pack " +
                                 source + "' checks it and makes Data.txt from it\n" + source +
                                 ": 0 records, 1 error, 0 warnings\n" + kFitLine);
        const ToolResult unpack = RunTool({"unpack", source}, dir.Path());
        EXPECT_EQ(unpack.status, 2);
        EXPECT_EQ(unpack.err, "slangquiz-file: unpack: '" + source +
                                  "' is a question source already, not a question file made by "
                                  "pack: 'slangquiz-file pack " +
                                  source + "' makes one of it\n");
        const ToolResult play = RunTool({"play", source}, dir.Path(), "1\n");
        EXPECT_EQ(play.status, 2);
        EXPECT_THAT(play.err, HasSubstr("play: '" + source +
                                        "' is a question source, not a question file made by "
                                        "pack: 'slangquiz-file pack " +
                                        source + "' makes Data.txt from it"));
    }
    // The packed file itself is what check and play take.
    EXPECT_EQ(RunTool({"check", "Q.dat"}, dir.Path()).status, 0);
}

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(TOOL_DATA_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ExportCase {
    const char* name;
    const char* fixture;  // tests/data/tool/export*: one spreadsheet, saved in several ways
    std::vector<std::string> options;
    std::vector<std::string> notes;  // lines pack writes before its last one
};
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

class SpreadsheetExport : public ::testing::TestWithParam<ExportCase> {};

const std::string kHeaderNote =
    ":1: note: row 1 taken as a header and skipped: Вопрос{}Ответ 1{}Ответ 2{}Ответ 3{}Ответ "
    "4{}Верный ответ (--no-header reads it as a record)";

std::string HeaderNote(const std::string& name, const std::string& separator) {
    std::string note = name + kHeaderNote;
    for (std::size_t at; (at = note.find("{}")) != std::string::npos;)
        note.replace(at, 2, separator);
    return note;
}

// Each gives the same question file as the comma-separated UTF-8 CSV of the same sheet, with
// notes that say how it was read; the row of empty fields between the records is no record.
TEST_P(SpreadsheetExport, IsReadAsTheSheetSays) {
    const ExportCase& c = GetParam();
    TempDir dir;
    dir.Write("plain.csv",
              "Что такое баг?,Ошибка в программе,Насекомое,Новая версия,Сетевой кабель,1\n"
              "Кто такой юзер?,Взломщик,Пользователь,Программист,Модератор,2\n"
              "\"Что значит \"\"залить\"\"?\",Удалить файл,Скачать файл,Выложить файл в "
              "сеть,Отформатировать диск,3\n");
    ASSERT_EQ(RunTool({"pack", "plain.csv", "-o", "plain.dat"}, dir.Path()).status, 0);
    dir.Write(c.fixture, Fixture(c.fixture));
    std::vector<std::string> args = {"pack", c.fixture, "-o", "Q.dat"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult pack = RunTool(args, dir.Path());
    ASSERT_EQ(pack.status, 0) << pack.err;
    std::string expected;
    for (const std::string& note : c.notes) expected += note + "\n";
    expected += "slangquiz-file: pack: 3 records from '" + std::string(c.fixture) +
                "' written to 'Q.dat'\n";
    EXPECT_EQ(pack.err, expected);
    EXPECT_EQ(dir.Read("Q.dat"), dir.Read("plain.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, SpreadsheetExport,
    ::testing::Values(
        ExportCase{"SemicolonSeparated",
                   "export.csv",
                   {},
                   {"export.csv: note: every row has six fields separated by ';': read so",
                    HeaderNote("export.csv", ";")}},
        ExportCase{"Windows1251TellsItself",
                   "export-1251.csv",
                   {},
                   {"export-1251.csv: note: the text is not UTF-8 but reads as Windows-1251 (what "
                    "a spreadsheet saves as plain \"CSV\"): read as that; give "
                    "--encoding=windows-1251 to say so",
                    "export-1251.csv: note: every row has six fields separated by ';': read so",
                    HeaderNote("export-1251.csv", ";")}},
        ExportCase{"Windows1251Stated",
                   "export-1251.csv",
                   {"--encoding", "windows-1251"},
                   {"export-1251.csv: note: every row has six fields separated by ';': read so",
                    HeaderNote("export-1251.csv", ";")}},
        ExportCase{"UnicodeText",
                   "export-unicode.txt",
                   {},
                   {"export-unicode.txt: note: read as UTF-16 (little-endian), as its byte order "
                    "mark says",
                    "export-unicode.txt: note: every line has six fields separated by TAB: read "
                    "as one record a line",
                    HeaderNote("export-unicode.txt", "\\t")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnreadableCase {
    const char* name;
    const char* fixture;
    std::vector<std::string> options;
    std::string error;  // the whole of what pack says
};
void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableExport : public ::testing::TestWithParam<UnreadableCase> {};

// What cannot be told for sure is named with what to do, and nothing is written.
TEST_P(UnreadableExport, NamesItsEncoding) {
    const UnreadableCase& c = GetParam();
    TempDir dir;
    dir.Write(c.fixture, Fixture(c.fixture));
    std::vector<std::string> args = {"pack", c.fixture, "--force"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult pack = RunTool(args, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_EQ(pack.err, c.error);
    EXPECT_FALSE(dir.Exists("Data.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, UnreadableExport,
    ::testing::Values(
        UnreadableCase{"Utf16WithoutByteOrderMark",
                       "export-unicode-nobom.txt",
                       {},
                       "export-unicode-nobom.txt: error: the text is UTF-16 without a byte order "
                       "mark (a NUL byte beside every ASCII character): save it as UTF-8, which a "
                       "spreadsheet calls \"CSV UTF-8\"\n"},
        // KOI8-R puts its small letters where Windows-1251 has capitals: not taken for it.
        UnreadableCase{"Koi8",
                       "export-koi8.csv",
                       {},
                       "export-koi8.csv:1:1: error: byte 0xF7 is not valid UTF-8: save the text "
                       "as UTF-8 (a spreadsheet's \"CSV UTF-8\"), or, if it is Windows-1251, give "
                       "--encoding=windows-1251\n"},
        // Stated, UTF-8 is UTF-8: no guess.
        UnreadableCase{"Windows1251WhenUtf8IsStated",
                       "export-1251.csv",
                       {"--encoding=utf-8"},
                       "export-1251.csv:1:1: error: byte 0xC2 is not valid UTF-8: save the text "
                       "as UTF-8 (a spreadsheet's \"CSV UTF-8\"), or, if it is Windows-1251, give "
                       "--encoding=windows-1251\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A few bytes past ASCII tell nothing: no guess either.
TEST(UnreadableExport, TooLittleTextIsNoWindows1251) {
    TempDir dir;
    dir.Write("s.csv", "q\xFF,a,b,c,d,1\n");
    const ToolResult pack = RunTool({"pack", "s.csv"}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_THAT(pack.err, StartsWith("s.csv:1:2: error: byte 0xFF is not valid UTF-8"));
}

// No separator splits every row: the one that splits most of them is named with the row it
// does not.
TEST(SpreadsheetExport, RowThatDoesNotSplitIsNamedWithTheSeparator) {
    TempDir dir;
    dir.Write("s.csv", "q1;a;b;c;d;1\nq2;a;b;c;2\nq3;a;b;c;d;3\n");
    EXPECT_EQ(RunTool({"pack", "s.csv"}, dir.Path()).err,
              "s.csv:2: error: row has 5 fields; a record has six: question, answers 1 to 4, "
              "number of the right answer (fields separated by ';')\n");
}

// unpack --csv writes a record of empty lines with a quoted first field, so that pack, which
// skips rows of empty fields, still reads it.
TEST(SpreadsheetExport, EmptyRecordSurvivesUnpackAndPack) {
    TempDir dir;
    dir.Write("Q.dat", Scramble("q\r\na\r\nb\r\nc\r\nd\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    const ToolResult csv = RunTool({"unpack", "--csv", "Q.dat", "-o", "s.csv"}, dir.Path());
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_THAT(dir.Read("s.csv"), ::testing::EndsWith("\r\n\"\",,,,,\r\n"));
    RunTool({"pack", "--force", "s.csv", "-o", "again.dat"}, dir.Path());
    EXPECT_EQ(dir.Read("again.dat"), dir.Read("Q.dat"));
}

TEST(PackSummary, SaysHowManyRecordsWentWhere) {
    TempDir dir;
    dir.Write("s.txt", Record(1));
    const ToolResult out = RunTool({"pack", "s.txt", "-o", "-"}, dir.Path());
    EXPECT_EQ(out.err, "slangquiz-file: pack: 1 record from 's.txt' written to standard output\n");
    EXPECT_EQ(out.out, Scramble("q1\r\na1\r\nb1\r\nc1\r\nd1\r\n1\r\n"));
}

}  // namespace
