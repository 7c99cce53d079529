// The tool in a Russian locale, through the real executable: its catalogue chosen by the locale,
// found beside the executable, with Russian plural forms; what machines read stays as it is.
// The locale is made for the test with localedef, so the machine needs none of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class RussianLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        locales_ = std::make_unique<TempDir>();
        const std::string command = "localedef -i ru_RU -f UTF-8 '" +
                                    (locales_->Path() / "ru_RU.UTF-8").string() +
                                    "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { locales_.reset(); }

    void SetUp() override {
        if (!made_) GTEST_SKIP() << "localedef cannot make ru_RU.UTF-8 (package locales)";
    }

    ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") const {
        return RunToolWithEnvironment(
            args, dir_.Path(),
            {"LOCPATH=" + locales_->Path().string(), "LC_ALL=ru_RU.UTF-8", "LANGUAGE="}, input);
    }

    TempDir dir_;
    static inline std::unique_ptr<TempDir> locales_;
    static inline bool made_ = false;
};

std::string Records(int count) {
    std::string plain;
    for (int r = 0; r < count; ++r) {
        const std::string n = std::to_string(r);
        plain += "q" + n + "\r\na" + n + "\r\nb\r\nc\r\nd\r\n" + std::to_string(1 + r % 4) + "\r\n";
    }
    return plain;
}

TEST_F(RussianLocale, HelpIsRussianWithTheLimitsFilledIn) {
    EXPECT_THAT(Run({"--help"}).out, StartsWith("Использование: slangquiz-file КОМАНДА"));
    const ToolResult check = Run({"check", "--help"});
    EXPECT_THAT(check.out, StartsWith("Использование: slangquiz-file check [--strict] [FILE]\n"));
    EXPECT_THAT(check.out, HasSubstr("подсказка для угадывания, при 20 записях и больше"));
    EXPECT_THAT(check.out, HasSubstr("  -h, --help"));
}

// 1, 21 take the first form, 2 to 4 and 22 the second, 5 to 20 and 25 the third.
TEST_F(RussianLocale, CountsTakeRussianPluralForms) {
    const std::pair<int, const char*> cases[] = {
        {1, "1 запись"},    {2, "2 записи"},   {4, "4 записи"},   {5, "5 записей"},
        {11, "11 записей"}, {21, "21 запись"}, {22, "22 записи"}, {25, "25 записей"},
    };
    for (const auto& [count, said] : cases) {
        dir_.Write("Data.txt", Scramble(Records(count)));
        const ToolResult check = Run({"check"});
        EXPECT_THAT(check.out, HasSubstr(std::string("Data.txt: ") + said + ", 0 ошибок, "))
            << count;
    }
}

TEST_F(RussianLocale, FindingsAndPackSayWhatToWriteInRussian) {
    dir_.Write("s.txt", "q\na\nb\nc\nd\nБ\n");
    const ToolResult pack = Run({"pack", "s.txt"});
    EXPECT_EQ(pack.status, 1);
    EXPECT_THAT(pack.err, StartsWith("s.txt:6: ошибка: напишите номер верного ответа от 1 до 4 "
                                     "(кнопки А–Г — это 1–4): 2 вместо 'Б'"));
    // The program's own message is quoted as the program shows it.
    EXPECT_THAT(pack.err, HasSubstr("\"'Б' is not a valid integer value\""));
    EXPECT_THAT(pack.err,
                HasSubstr("slangquiz-file: pack: 1 ошибка в 's.txt'; ничего не записано"));

    dir_.Write("s.txt", "q\na\nb\nc\nd\n2\n");
    EXPECT_EQ(Run({"pack", "s.txt"}).err,
              "slangquiz-file: pack: 1 запись из 's.txt' записана в 'Data.txt'\n");
    EXPECT_THAT(Run({"pack"}).err, HasSubstr("pack: не указан SOURCE\nПопробуйте"));
}

// The prompt is the tool's and speaks Russian; the line protocol is for machines and does not.
TEST_F(RussianLocale, PlayPromptsInRussianAndTheScriptStaysAsItIs) {
    dir_.Write("Q.dat", Scramble("q\r\na\r\nb\r\nc\r\nd\r\n1\r\n"));
    const ToolResult play = Run({"play", "--seed", "1", "Q.dat"}, "1\n");
    EXPECT_EQ(play.status, 0);
    EXPECT_THAT(play.out, HasSubstr("Ответ 1-4 (q — выход): "));
    const ToolResult script = Run({"play", "--script", "--seed", "1", "Q.dat"}, "1\n");
    EXPECT_EQ(script.out,
              "clear\nquestion q\ncaption 1 a\ncaption 2 b\ncaption 3 c\ncaption 4 d\n"
              "Passed\n");
}

}  // namespace
