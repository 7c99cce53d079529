// The manual page against the help the tool prints, which is made from the tool's own tables: its
// options and check's warning limits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ToolRunner.h"

namespace {

using ::testing::HasSubstr;

// Words only: blanks and line breaks as one blank.
std::string Words(const std::string& text) {
    std::string words;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (words.empty() || words.back() == ' ')) continue;
        words += blank ? ' ' : c;
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

// The page's running text: requests and font changes dropped, escapes as what they print.
std::string PageText() {
    std::ifstream in(std::string(SLANGQUIZ_SOURCE_DIR) + "/packaging/slangquiz-file.1");
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '.') {
            // .B, .I, .BR ... keep their words; other requests print none.
            static const std::regex font(R"(^\.(B|I|BR|RB|IR|RI|BI|IB)\s+(.*)$)");
            std::smatch m;
            if (!std::regex_match(line, m, font)) continue;
            line = std::regex_replace(m[2].str(), std::regex("\""), "");
        }
        line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
        line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        line = std::regex_replace(line, std::regex(R"(\\\(lq|\\\(rq)"), "\"");
        text += line + "\n";
    }
    return Words(text);
}

// The item of check's help that begins with `start`: its line and those indented under it.
std::string HelpItem(const std::string& help, const std::string& start) {
    const std::size_t from = help.find("\n  - " + start);
    if (from == std::string::npos) return "";
    std::istringstream lines(help.substr(from + 5));
    std::string item;
    for (std::string line; std::getline(lines, line);) {
        if (!item.empty() && line.rfind("    ", 0) != 0) break;
        item += line + "\n";
    }
    return Words(item);
}

// Every limit check warns at, as the help states it from the tool's table, the page states too.
TEST(ManPage, StatesCheckLimitsAsTheHelpDoes) {
    TempDir dir;
    const std::string help = RunTool({"check", "--help"}, dir.Path()).out;
    const std::string page = PageText();
    for (const std::string start :
         {"a guessing cue", "a cue in a short quiz", "a word (by its stem)",
          "an answer its button cannot show whole", "more than"}) {
        SCOPED_TRACE(start);
        const std::string item = HelpItem(help, start);
        ASSERT_FALSE(item.empty());
        EXPECT_THAT(page, HasSubstr(item));
    }
}

// Every option a command's help lists, the page lists under it.
TEST(ManPage, NamesEveryOptionOfEveryCommand) {
    TempDir dir;
    const std::string page = PageText();
    for (const std::string command : {"pack", "unpack", "check", "play"}) {
        const std::string help = RunTool({command, "--help"}, dir.Path()).out;
        const std::size_t options = help.find("\nOptions:\n");
        ASSERT_NE(options, std::string::npos) << command;
        std::istringstream lines(help.substr(options + 10));
        std::size_t seen = 0;
        for (std::string line; std::getline(lines, line) && !line.empty();) {
            static const std::regex option(R"(^  (?:(-\w), )?\s*(--[\w-]+))");
            std::smatch m;
            if (!std::regex_search(line, m, option)) continue;
            ++seen;
            const std::string name = m[2].str();
            if (name == "--help") continue;
            EXPECT_THAT(page, HasSubstr(name)) << command;
            // In the command's line of the synopsis too, by its short name if it has one, as the
            // usage line of the help names it.
            const std::string synopsis = page.substr(0, page.find("DESCRIPTION"));
            const std::size_t begin = synopsis.find("slangquiz-file " + command);
            ASSERT_NE(begin, std::string::npos) << command;
            const std::size_t end = synopsis.find("slangquiz-file ", begin + 1);
            EXPECT_THAT(synopsis.substr(begin, end - begin),
                        HasSubstr(m[1].matched ? m[1].str() : name))
                << command;
        }
        EXPECT_GT(seen, 1u) << command;
    }
}

}  // namespace
