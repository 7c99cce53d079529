// check (and the same checks inside pack) through the real executable: each finding's message and
// line on a small file that shows it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

// One record in the plain form, CR LF after every line.
std::string Record(const std::string& question, const std::string& number = "1",
                   const std::vector<std::string>& answers = {"a", "b", "c", "d"}) {
    std::string text = question + "\r\n";
    for (const std::string& a : answers) text += a + "\r\n";
    // The number is appended as given, blanks and signs included, so a case can pass forms such as
    // " 3", "3 " or "x" and see how the tool takes them.
    return text + number + "\r\n";
}

// `count` records with distinct questions; record r's right answer is rightAnswer(r).
template <typename F>
std::string Records(int count, F rightAnswer) {
    std::string text;
    for (int r = 0; r < count; ++r) text += Record("q" + std::to_string(r), rightAnswer(r));
    return text;
}

// One file and what check must say of it. The cases are written as aggregates in this field order,
// and since `storedTail` comes last with a default, a case without raw bytes just stops at
// `status`.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // The readable text; the test scrambles it before writing, so line ends and NUL characters
    // here are those of the plain text.
    std::string plain;
    std::string report;  // every line check prints, summary included
    // 1 when the report counts at least one error, 0 when it has warnings only or nothing.
    // `CheckStrict` below covers the option that changes this.
    int status;
    // Added after scrambling, so these are bytes as they stand in the file: "\x1A" here is a
    // stored byte 26, the same end mark that a NUL in `plain` turns into.
    std::string storedTail = "";  // raw bytes after the scrambled text
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no state of its own: it only gives the suite its name and hands each `CheckCase` to the
// test through GetParam().
class Check : public ::testing::TestWithParam<CheckCase> {};

// The last line of every report: the fonts the fit of answers and questions assumes.
const std::string kFitLine =
    "fit measured with Liberation Sans Bold, 11 px (answer buttons) and Liberation Sans Bold, "
    "13 px (question box), the program's own font and style\n";

// The whole output is compared, not searched for a phrase, so a case fails on an extra finding, a
// changed order or a wrong count as well as on a missing message.
TEST_P(Check, ReportsWhatTheProgramWillDo) {
    const CheckCase& c = GetParam();
    TempDir dir;
    // check is run below without a file argument, so the file must have the name it then takes,
    // Data.txt. The tail stays outside Scramble(): inside, its byte 26 would be changed like any
    // other and would no longer end the text.
    dir.Write("Data.txt", Scramble(c.plain) + c.storedTail);
    const ToolResult check = RunTool({"check"}, dir.Path());
    // The line about fonts is the same for every case, so the cases leave it out of `report` and
    // it is added here.
    EXPECT_EQ(check.out, c.report + kFitLine);
    // An expectation and not an assertion comes before this, so a wrong report still lets the
    // status be compared; what the tool wrote to its error stream is shown if the status differs.
    EXPECT_EQ(check.status, c.status) << check.err;
}

// The middle of a record without its question and number. The case that uses it puts "q2" before
// it and nothing after it, which leaves a second record of five lines.
const std::string kFourAnswers = "a\r\nb\r\nc\r\nd\r\n";
// What check says follows an answer number that fails to convert, in a file of several records.
const std::string kDrawnLater =
    " when the record is drawn. Drawn first, every answer then fails; drawn later, the question "
    "stays on screen, the answer right before is right again and this record keeps being drawn, "
    "so the quiz can never be passed\n";

INSTANTIATE_TEST_SUITE_P(
    Findings, Check,
    ::testing::Values(
        CheckCase{"CleanFile", Record("q1") + Record("q2", "4"),
                  "Data.txt: 2 records, 0 errors, 0 warnings\n", 0},
        CheckCase{"NumberFormsTheProgramAccepts",
                  Record("q1", " 3") + Record("q2", "+2") + Record("q3", "$4") +
                      Record("q4", "0x1") + Record("q5", "03"),
                  "Data.txt: 5 records, 0 errors, 0 warnings\n", 0},
        // Drawn after a right answer, the record stays drawable for ever.
        CheckCase{"NumberThatDoesNotConvertQuotesTheProgram", Record("q1") + Record("q2", "3 "),
                  "Data.txt:12: error: write the number 1 to 4 of the right answer (buttons А to Г "
                  "are 1 to 4): 3 in place of '3 ', which does not convert: the program shows the "
                  "error \"'3 ' is not a valid integer value\"" +
                      kDrawnLater + "Data.txt: 2 records, 1 error, 0 warnings\n",
                  1},
        // Asking the other record of the same question text takes this one out of the draw.
        CheckCase{"NumberThatDoesNotConvertUnderARepeatedQuestion",
                  Record("q1", "x") + Record("q2") + Record("q1"),
                  "Data.txt:6: error: write the number 1 to 4 of the right answer (buttons А to "
                  "Г are 1 to 4) in place of 'x', which does not convert: the program shows the "
                  "error \"'x' is not a valid integer value\" when the record is drawn. Drawn "
                  "first, every answer then fails; drawn later, the question stays on screen, the "
                  "answer right before is right again and this record is drawn again until "
                  "another record with its question text has been asked\n"
                  "Data.txt:13: error: question text repeats the one on line 1: once one of the "
                  "two has been asked the other never comes\n"
                  "Data.txt: 3 records, 2 errors, 0 warnings\n",
                  1},
        // Only the first draw can take a record with an empty question text: the quiz can pass.
        CheckCase{"NumberThatDoesNotConvertUnderAnEmptyQuestion", Record("q1") + Record("", "x"),
                  "Data.txt:7: error: empty question text: the record can come only as the "
                  "first question and is never drawn after that\n"
                  "Data.txt:12: error: write the number 1 to 4 of the right answer (buttons А to "
                  "Г are 1 to 4) in place of 'x', which does not convert: the program shows the "
                  "error \"'x' is not a valid integer value\" if the record is drawn first, the "
                  "only time it can come, and then every answer fails\n"
                  "Data.txt: 2 records, 2 errors, 0 warnings\n",
                  1},
        // No record of the text can be marked as asked, so neither leaves the draw.
        CheckCase{
            "NumberThatDoesNotConvertUnderAQuestionWhoseRecordsAllFail",
            Record("q1") + Record("q2", "x") + Record("q2", "y"),
            "Data.txt:12: error: write the number 1 to 4 of the right answer (buttons А to "
            "Г are 1 to 4) in place of 'x', which does not convert: the program shows the "
            "error \"'x' is not a valid integer value\"" +
                kDrawnLater +
                "Data.txt:13: error: question text repeats the one on line 7: once one of "
                "the two has been asked the other never comes\n"
                "Data.txt:18: error: write the number 1 to 4 of the right answer (buttons А to "
                "Г are 1 to 4) in place of 'y', which does not convert: the program shows the "
                "error \"'y' is not a valid integer value\"" +
                kDrawnLater + "Data.txt: 3 records, 3 errors, 0 warnings\n",
            1},
        CheckCase{"NumberThatDoesNotConvertInTheOnlyRecord", Record("q1", "x"),
                  "Data.txt:6: error: write the number 1 to 4 of the right answer (buttons А to "
                  "Г are 1 to 4) in place of 'x', which does not convert: the program shows the "
                  "error \"'x' is not a valid integer value\", and then every answer fails\n"
                  "Data.txt: 1 record, 1 error, 0 warnings\n",
                  1},
        CheckCase{"NumberOutOfRange", Record("q1", "0") + Record("q2", "5") + Record("q3", "-1"),
                  "Data.txt:6: error: answer number 0 ('0') is not 1 to 4: no answer to this "
                  "question is right\n"
                  "Data.txt:12: error: answer number 5 ('5') is not 1 to 4: no answer to this "
                  "question is right\n"
                  "Data.txt:18: error: answer number -1 ('-1') is not 1 to 4: no answer to "
                  "this question is right\n"
                  "Data.txt: 3 records, 3 errors, 0 warnings\n",
                  1},
        CheckCase{"MissingSixthLine", Record("q1") + "q2\r\n" + kFourAnswers,
                  "Data.txt:11: error: the record has no sixth line, the number of the right "
                  "answer; it reads as empty, and the program shows the error \"'' is not a "
                  "valid integer value\"" +
                      kDrawnLater + "Data.txt: 2 records, 1 error, 0 warnings\n",
                  1},
        CheckCase{"NoRecordAtAll", "",
                  "Data.txt:1: error: no record: the program shows an empty question, then the "
                  "error \"'' is not a valid integer value\", and every answer fails\n"
                  "Data.txt: 0 records, 1 error, 0 warnings\n",
                  1},
        // The first question is lines 0 to 4 even when they make no record: they are shown.
        CheckCase{"FewerLinesThanARecord", "q1\r\na\r\nb\r\n",
                  "Data.txt:1: error: no record: the program shows line 1 as the question and "
                  "the lines after it as answers, then the error \"'' is not a valid integer "
                  "value\", and every answer fails\n"
                  "Data.txt: 0 records, 1 error, 0 warnings\n",
                  1},
        CheckCase{"EmptyQuestion", Record("q1") + Record(""),
                  "Data.txt:7: error: empty question text: the record can come only as the "
                  "first question and is never drawn after that\n"
                  "Data.txt: 2 records, 1 error, 0 warnings\n",
                  1},
        // The first draw has no repeat check, and with one record it is the only draw.
        CheckCase{"EmptyQuestionInTheOnlyRecord", Record(""),
                  "Data.txt: 1 record, 0 errors, 0 warnings\n", 0},
        CheckCase{"RepeatedQuestion", Record("same") + Record("other") + Record("same", "2"),
                  "Data.txt:13: error: question text repeats the one on line 1: once one of the "
                  "two has been asked the other never comes\n"
                  "Data.txt: 3 records, 1 error, 0 warnings\n",
                  1},
        CheckCase{"QuestionsDifferingInCaseOrBlankAreDistinct",
                  Record("Same") + Record("same") + Record("same "),
                  "Data.txt: 3 records, 0 errors, 0 warnings\n", 0},
        CheckCase{"LinesAfterTheLastRecord", Record("q1") + "x\r\ny\r\n",
                  "Data.txt:7: warning: the 2 lines from here on, after the last record, are "
                  "never read (a record has six)\n"
                  "Data.txt: 1 record, 0 errors, 1 warning\n",
                  0},
        CheckCase{"OneLineAfterTheLastRecord", Record("q1") + "x\r\n",
                  "Data.txt:7: warning: this line after the last record is never read (a record "
                  "has six)\n"
                  "Data.txt: 1 record, 0 errors, 1 warning\n",
                  0},
        CheckCase{"LineOverTheDisplayLimit",
                  Record("q1", "1", {"a", std::string(4097, 'b'), "c", "d"}) +
                      Record(std::string(4096, 'q')),
                  "Data.txt:3: warning: line is 4097 bytes long; the program shows only the "
                  "first 4096\n"
                  "Data.txt:3: warning: answer 2 '" +
                      std::string(37, 'b') +
                      "...' is wider than the button (27520 of 247 pixels): the player sees it "
                      "cut at both ends; shorten it or split it with a blank (widths of "
                      "Liberation Sans Bold, 11 px)\n"
                      "Data.txt:7: warning: question word '" +
                      std::string(37, 'q') +
                      "...' is wider than the question box (32512 of 507 pixels) and is cut at "
                      "the right (widths of Liberation Sans Bold, 13 px)\n"
                      "Data.txt: 2 records, 0 errors, 3 warnings\n",
                  0},
        // Only the first 4096 bytes are compared, so these two are one question to the program.
        CheckCase{"QuestionsEqualInTheirFirst4096Bytes",
                  Record(std::string(4096, 'q') + "1") + Record(std::string(4096, 'q') + "2"),
                  "Data.txt:1: warning: line is 4097 bytes long; the program shows only the "
                  "first 4096\n"
                  "Data.txt:1: warning: question word '" +
                      std::string(37, 'q') +
                      "...' is wider than the question box (32512 of 507 pixels) and is cut at "
                      "the right (widths of Liberation Sans Bold, 13 px)\n"
                      "Data.txt:7: warning: line is 4097 bytes long; the program shows only the "
                      "first 4096\n"
                      "Data.txt:7: error: question text repeats the one on line 1: once one of "
                      "the two has been asked the other never comes\n"
                      "Data.txt:7: warning: question word '" +
                      std::string(37, 'q') +
                      "...' is wider than the question box (32512 of 507 pixels) and is cut at "
                      "the right (widths of Liberation Sans Bold, 13 px)\n"
                      "Data.txt: 2 records, 1 error, 4 warnings\n",
                  1},
        CheckCase{"StoredByte26WithBytesAfterIt", Record("q1"),
                  "Data.txt:7: warning: stored byte 26 (a NUL character in the plain text) ends "
                  "the file here; the 4 bytes after it are never read\n"
                  "Data.txt: 1 record, 0 errors, 1 warning\n",
                  0,
                  "\x1A"
                  "junk"},
        CheckCase{"StoredByte26AtTheVeryEnd", Record("q1"),
                  "Data.txt: 1 record, 0 errors, 0 warnings\n", 0, "\x1A"},
        CheckCase{"NulInsideALine", Record("q1") + "tail" + std::string(1, '\0') + "lost",
                  "Data.txt:7: warning: stored byte 26 (a NUL character in the plain text) ends "
                  "the file here; the 4 bytes after it are never read\n"
                  "Data.txt:7: warning: this line after the last record is never read (a record "
                  "has six)\n"
                  "Data.txt: 1 record, 0 errors, 2 warnings\n",
                  0},
        CheckCase{"SingleAmpersand", Record("q1", "1", {"A & B", "Tom && Jerry", "&&", "&x"}),
                  "Data.txt:2: warning: answer 1 has a single '&': the button hides it and "
                  "underlines the next character; write '&&' for an ampersand\n"
                  "Data.txt:5: warning: answer 4 has a single '&': the button hides it and "
                  "underlines the next character; write '&&' for an ampersand\n"
                  "Data.txt: 1 record, 0 errors, 2 warnings\n",
                  0},
        CheckCase{"EmptyAndEqualAnswers", Record("q1", "2", {"x", "", "x", ""}),
                  "Data.txt:3: warning: answer 2 is empty\n"
                  "Data.txt:4: warning: answers 1 and 3 are the same text\n"
                  "Data.txt:5: warning: answer 4 is empty\n"
                  "Data.txt: 1 record, 0 errors, 3 warnings\n",
                  0},
        // 9 of 20 is 45 %; the warning points at the first record with that answer.
        CheckCase{"RightAnswerPositionOverused",
                  Records(20,
                          [](int r) {
                              return std::to_string(r < 9 ? 2 : r % 3 == 0 ? 1 : r % 3 + 2);
                          }),
                  "Data.txt:6: warning: answer 2 is the right one in 9 of 20 records (45 %), "
                  "more than 40 %: a player who always picks it goes far\n"
                  "Data.txt: 20 records, 0 errors, 1 warning\n",
                  0},
        CheckCase{"FortyPercentIsFine",
                  Records(20, [](int r) { return std::to_string(r < 8 ? 1 : r % 3 + 2); }),
                  "Data.txt: 20 records, 0 errors, 0 warnings\n", 0},
        CheckCase{"SpreadIgnoredUnderTwentyRecords",
                  Records(19, [](int r) { return std::string(r < 18 ? "1" : "2"); }),
                  "Data.txt: 19 records, 0 errors, 0 warnings\n", 0},
        CheckCase{"MoreThan1000Records",
                  Records(1001, [](int r) { return std::to_string(r % 4 + 1); }),
                  "Data.txt:6001: warning: 1001 records: the program is made for at most 1000; "
                  "record 1001 begins here\n"
                  "Data.txt: 1001 records, 0 errors, 1 warning\n",
                  0},
        CheckCase{"Exactly1000Records",
                  Records(1000, [](int r) { return std::to_string(r % 4 + 1); }),
                  "Data.txt: 1000 records, 0 errors, 0 warnings\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The load fails before any line is shown, so nothing else about the file is reported.
TEST(CheckCapacity, TextOverTheLineStoreIsTheOnlyFinding) {
    TempDir dir;
    // 64 * 2^20 = 67108864, the figure the expected message spells out. The huge line alone is
    // exactly this long, so the record before it is what takes the text over the limit.
    const std::size_t capacity = std::size_t{64} << 20;
    // One record, then one huge line that carries the text past the store's limit.
    const std::string plain = Record("q1") + std::string(capacity, 'x');
    dir.Write("big.dat", Scramble(plain));
    const ToolResult check = RunTool({"check", "big.dat"}, dir.Path());
    // The summary counts 0 records although the first one is complete, since a load that fails
    // gives the program no lines at all. A warning about the leftover seventh line would also
    // break the exact comparison.
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "big.dat:7: error: the plain text is " + std::to_string(plain.size()) +
                             " bytes, more than the 67108864 the line store takes (passed on "
                             "this line): the load fails with \"Text exceeds memo capacity\"\n"
                             "big.dat: 0 records, 1 error, 0 warnings\n" +
                             kFitLine);
}

// Only 253 different texts of one byte exist (no NUL, CR or LF), however many records carry them:
// each repeat still names the line of its text's first use. The first uses fill most of the text,
// far from its start.
TEST(CheckRepeats, EveryOneByteQuestionRepeatedNamesItsFirstLine) {
    // The one-byte questions in the order of their first use; the expected lines below are worked
    // out from positions in this string.
    std::string bytes;
    // The counter is an int because a byte-sized one would wrap to 0 after 255 and the loop would
    // not end.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    // 255 values less CR and LF. Stops the test here if the set is wrong, since each record must
    // have a question of its own in the first pass for the expected lines to hold.
    ASSERT_EQ(bytes.size(), 253u);
    std::string plain;
    // These make a record of the first pass 174 bytes long (3 + 4 * 42 + 3), against 18 in the
    // second. The first uses so take 44022 of the 48576 bytes. The four texts differ, so no
    // finding about equal answers arises.
    const std::vector<std::string> longAnswers = {std::string(40, 'a'), std::string(40, 'b'),
                                                  std::string(40, 'c'), std::string(40, 'd')};
    for (const char b : bytes) plain += Record(std::string(1, b), "1", longAnswers);
    // Second pass, in reverse, so that the way back to the first use differs for each repeat: the
    // first one looks back one record, the last one 505. In the same order as before, every repeat
    // would lie 253 records from its first use.
    for (auto b = bytes.rbegin(); b != bytes.rend(); ++b) plain += Record(std::string(1, *b));
    TempDir dir;
    dir.Write("Data.txt", Scramble(plain));
    const ToolResult check = RunTool({"check"}, dir.Path());
    EXPECT_EQ(check.status, 1);

    // Line of the repeat -> the line it names.
    std::map<std::size_t, std::size_t> repeats;
    // Picks out the repeat findings and captures both line numbers. The report has other lines
    // too, such as the summary and the warning that answer 1 is overused, and those must not
    // count.
    const std::regex repeat("Data\\.txt:([0-9]+): error: question text repeats the one on line "
                            "([0-9]+):.*");
    std::istringstream lines(check.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // regex_match wants the whole line to fit, so a finding of another kind is passed over.
        // The groups in `m` point into `line`, so they are turned into numbers here, before the
        // next getline changes it.
        if (std::regex_match(line, m, repeat)) repeats[std::stoul(m[1])] = std::stoul(m[2]);
    }
    std::map<std::size_t, std::size_t> expected;
    for (std::size_t j = 0; j < bytes.size(); ++j)
        expected[(bytes.size() + j) * 6 + 1] = (bytes.size() - 1 - j) * 6 + 1;
    // Comparing whole maps finds a repeat that is missing, one too many and one that names the
    // wrong line, all at once.
    EXPECT_EQ(repeats, expected);
}

// The same file is checked twice, so the option alone accounts for the change of status.
TEST(CheckStrict, WarningsCountForTheStatus) {
    TempDir dir;
    // The empty second answer gives one warning and no error, which is what tells the two modes
    // apart: an error would give status 1 in both.
    dir.Write("Data.txt", Scramble(Record("q1", "1", {"a", "", "c", "d"})));
    EXPECT_EQ(RunTool({"check"}, dir.Path()).status, 0);
    EXPECT_EQ(RunTool({"check", "--strict"}, dir.Path()).status, 1);
}

TEST(PackChecks, ReportWithTheLinesOfTheCsvSource) {
    TempDir dir;
    // Header on line 1, a blank line 3 that is no row, a quoted question on line 4.
    dir.Write("q.csv",
              "question,answer 1,answer 2,answer 3,answer 4,right answer\n"
              "q1,a,b,c,d,1\n"
              "\n"
              "\"q2\",a,,c,d,7\n");
    // No -o is given, so the output would be Data.txt, the file looked for below.
    const ToolResult pack = RunTool({"pack", "q.csv"}, dir.Path());
    EXPECT_EQ(pack.status, 1);
    EXPECT_EQ(pack.err,
              "q.csv:1: note: row 1 taken as a header and skipped: question,answer 1,answer "
              "2,answer 3,answer 4,right answer (--no-header reads it as a record)\n"
              "q.csv:4: warning: answer 2 is empty\n"
              "q.csv:4: error: answer number 7 ('7') is not 1 to 4: no answer to this question "
              "is right\n"
              "slangquiz-file: pack: 1 error in 'q.csv'; nothing written (--force writes "
              "anyway)\n");
    // This has to come before the forced run, which creates that very file.
    EXPECT_FALSE(dir.Exists("Data.txt"));

    const ToolResult forced = RunTool({"pack", "--force", "q.csv"}, dir.Path());
    // --force changes only whether the file is written: the error still shows in the status, so a
    // script can tell this result from a clean one.
    EXPECT_EQ(forced.status, 1);
    EXPECT_TRUE(dir.Exists("Data.txt"));
    // Only the end is compared, since the findings come before it. Two records are counted:
    // neither the header nor the blank line is one.
    EXPECT_THAT(forced.err,
                ::testing::EndsWith("slangquiz-file: pack: 2 records from 'q.csv' written to "
                                    "'Data.txt'\n"));
}

// The counterpart of the refusal above: without --force, a source with warnings but no errors is
// packed and the status stays 0.
TEST(PackChecks, WarningsAloneStillWrite) {
    TempDir dir;
    // The source ends its lines with LF alone, and the single '&' in the first answer is there to
    // draw the warning.
    dir.Write("s.txt", "q\na & b\nb\nc\nd\n1\n");
    const ToolResult pack = RunTool({"pack", "s.txt"}, dir.Path());
    EXPECT_EQ(pack.status, 0);
    EXPECT_THAT(pack.err, HasSubstr("s.txt:2: warning: answer 1 has a single '&'"));
    // The packed text has CR LF after every line though the source had LF, and the '&' is stored
    // as written: the warning advises the author and changes nothing in the text.
    EXPECT_EQ(dir.Read("Data.txt"), Scramble("q\r\na & b\r\nb\r\nc\r\nd\r\n1\r\n"));
}

}  // namespace
