// check against play: random small question files, each checked, then played with the program's
// rules by a player who always gives the right answer. Whatever play shows must be what check
// said the program would do.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "ToolRunner.h"

namespace {

// Answer-number lines and what the program's conversion makes of them.
const std::vector<std::pair<std::string, std::optional<int>>> kNumbers = {{"1", 1},
                                                                          {"2", 2},
                                                                          {"3", 3},
                                                                          {"4", 4},
                                                                          {" 2", 2},
                                                                          {"+3", 3},
                                                                          {"04", 4},
                                                                          {"$1", 1},
                                                                          {"0x2", 2},
                                                                          {"0", 0},
                                                                          {"5", 5},
                                                                          {"-1", -1},
                                                                          {"x", std::nullopt},
                                                                          {"", std::nullopt},
                                                                          {"3 ", std::nullopt},
                                                                          {"2.", std::nullopt}};

struct Record {
    std::string question;
    std::vector<std::string> answers;  // four; answer 1 is "a<index>", which tells records apart
    std::string number;
    std::optional<int> value;
};

struct Sample {
    std::vector<Record> records;
    bool lastHasNoNumber = false;
    std::string plain;
    std::vector<std::string> lines;  // as the program reads them, before the 4096 cut
};

Sample MakeSample(std::mt19937& random) {
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    Sample s;
    const std::size_t count = 1 + pick(4);
    for (std::size_t r = 0; r < count; ++r) {
        Record rec;
        rec.question = "q" + std::to_string(r);
        if (chance(12))
            rec.question = "";
        else if (r > 0 && chance(12))
            rec.question = s.records[pick(r)].question;
        else if (chance(10))
            rec.question += " ";
        rec.answers = {"a" + std::to_string(r), "b", chance(10) ? "" : "c", chance(10) ? "b" : "d"};
        if (chance(5)) rec.answers[1] = std::string(4100, 'L');
        const auto& number = chance(70) ? kNumbers[pick(4)] : kNumbers[pick(kNumbers.size())];
        rec.number = number.first;
        rec.value = number.second;
        s.records.push_back(rec);
    }
    s.lastHasNoNumber = chance(8);
    for (const Record& rec : s.records) {
        s.lines.push_back(rec.question);
        s.lines.insert(s.lines.end(), rec.answers.begin(), rec.answers.end());
        s.lines.push_back(rec.number);
    }
    if (s.lastHasNoNumber) s.lines.pop_back();
    // 0 to 2 lines that make no record; a NUL now and then, after which nothing is read.
    for (std::size_t extra = chance(15) ? 1 + pick(2) : 0; extra > 0 && !s.lastHasNoNumber; --extra)
        s.lines.push_back("tail");
    for (const std::string& line : s.lines) s.plain += line + "\r\n";
    if (chance(10)) s.plain += std::string(1, '\0') + "q9\r\na9\r\nb\r\nc\r\nd\r\n1\r\n";
    if (s.lastHasNoNumber) s.records.back().value = std::nullopt;
    return s;
}

struct Finding {
    bool error;
    std::string message;
};

struct Report {
    std::map<std::size_t, std::vector<Finding>> byLine;  // plain line from 0
    int errors = 0;
    int records = -1;

    bool Has(std::size_t line, bool error, const std::string& part) const {
        const auto it = byLine.find(line);
        if (it == byLine.end()) return false;
        for (const Finding& f : it->second)
            if (f.error == error && f.message.find(part) != std::string::npos) return true;
        return false;
    }
};

Report ParseCheck(const std::string& out) {
    Report report;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string prefix = "Q.dat:";
        if (line.rfind(prefix, 0) != 0) continue;
        std::size_t end = 0;
        const std::string rest = line.substr(prefix.size());
        if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) {
            const std::size_t number = std::stoul(rest, &end);
            const std::string kind = rest.substr(end + 2);
            const bool error = kind.rfind("error: ", 0) == 0;
            report.byLine[number - 1].push_back({error, kind.substr(error ? 7 : 9)});
            report.errors += error;
        } else {
            report.records = std::stoi(rest.substr(1));
        }
    }
    return report;
}

// One screen of play: what the question box and the buttons show after the last event.
struct Shown {
    int record = -1;  // from caption 1
    std::string question;
    std::vector<std::string> captions = std::vector<std::string>(4);
    std::string error;  // the error box that came with it, if any
};

struct Game {
    std::vector<Shown> screens;  // one for every question put on screen
    std::string outcome;         // Passed, Failed, or "" when the quiz never ended
};

// Plays with `seed`, always giving the answer the program takes as right: the shown record's
// number, or after an answer number that failed, the answer that was right before.
Game PlayAlwaysRight(const TempDir& dir, const Sample& sample, std::uint32_t seed) {
    std::string input;
    const std::size_t maxAnswers = 3 * sample.records.size() + 4;
    for (;;) {
        const ToolResult play = RunTool(
            {"play", "--script", "--seed", std::to_string(seed), "Q.dat"}, dir.Path(), input);
        Game game;
        int right = 0;
        std::istringstream events(play.out);
        for (std::string e; std::getline(events, e);) {
            if (e == "clear") {
                game.screens.emplace_back();
            } else if (e.rfind("question ", 0) == 0) {
                game.screens.back().question = e.substr(9);
            } else if (e.rfind("caption ", 0) == 0) {
                Shown& s = game.screens.back();
                const int k = e[8] - '0';
                s.captions[static_cast<std::size_t>(k - 1)] = e.substr(10);
                if (k == 1) s.record = std::stoi(s.captions[0].substr(1));
            } else if (e.rfind("error ", 0) == 0) {
                game.screens.back().error = e.substr(6);
            } else if (e == "Passed" || e == "Failed") {
                game.outcome = e;
            }
        }
        if (!game.outcome.empty() || play.status != 3) {
            EXPECT_TRUE(play.status == 0 || play.status == 1) << play.err;
            return game;
        }
        // The answer the program takes as right now.
        for (std::size_t i = 0; i < game.screens.size(); ++i) {
            const Shown& s = game.screens[i];
            const auto& value = sample.records[static_cast<std::size_t>(s.record)].value;
            if (!s.error.empty()) {
                if (i == 0) right = 0;  // the first one failed: nothing is right any more
            } else if (value) {
                right = *value;
            } else {
                ADD_FAILURE() << "no error box for record " << s.record << "'s answer number";
                return game;
            }
        }
        if (input.size() / 2 >= maxAnswers) return game;  // going round for ever
        input += std::to_string(right >= 1 && right <= 4 ? right : 1) + "\n";
    }
}

std::string Describe(const Sample& s) {
    std::string text;
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        text += std::to_string(i + 1) + ": '" + s.lines[i].substr(0, 20) + "'\n";
    return text;
}

TEST(CheckAgreesWithPlay, OnRandomFiles) {
    std::mt19937 random(20260);
    for (int file = 0; file < 60; ++file) {
        const Sample sample = MakeSample(random);
        TempDir dir;
        dir.Write("Q.dat", Scramble(sample.plain));
        const ToolResult check = RunTool({"check", "Q.dat"}, dir.Path());
        const Report report = ParseCheck(check.out);
        const std::size_t count = sample.records.size();
        SCOPED_TRACE("file " + std::to_string(file) + "\n" + Describe(sample) + check.out);
        ASSERT_EQ(report.records, static_cast<int>(count));
        EXPECT_EQ(check.status, report.errors == 0 ? 0 : 1);

        for (const std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            const Game game = PlayAlwaysRight(dir, sample, seed);
            std::multiset<int> asked;
            for (std::size_t i = 0; i < game.screens.size(); ++i) {
                const Shown& s = game.screens[i];
                const auto r = static_cast<std::size_t>(s.record);
                const std::size_t first = 6 * r;
                const std::size_t numberLine = std::min(first + 5, sample.lines.size() - 1);
                if (s.error.empty()) asked.insert(s.record);
                // An error box comes only where check said it would, with the same text.
                if (!s.error.empty()) {
                    EXPECT_TRUE(report.Has(numberLine, true, "shows the error \"" + s.error))
                        << s.error;
                    if (i > 0 && report.Has(numberLine, true, "can never be passed")) {
                        EXPECT_NE(game.outcome, "Passed") << "passed after a later error";
                    }
                }
                // An empty question comes only first; check calls it an error when it could not.
                if (s.question.empty()) {
                    EXPECT_EQ(i, 0u);
                }
                // What is shown differs from the file only where check warned of a long line.
                for (std::size_t k = 0; k < 4; ++k) {
                    if (s.captions[k] != sample.lines[first + 1 + k]) {
                        EXPECT_TRUE(report.Has(first + 1 + k, false, "only the first 4096"));
                    }
                }
            }
            if (game.outcome == "Failed") {
                const Shown& last = game.screens.back();
                const std::size_t numberLine = 6 * static_cast<std::size_t>(last.record) + 5;
                EXPECT_TRUE(report.Has(numberLine, true, "is not 1 to 4") ||
                            (game.screens.size() == 1 && !last.error.empty()))
                    << "failed though always answered right";
            }
            if (report.errors == 0) {
                EXPECT_EQ(game.outcome, "Passed");
                EXPECT_EQ(asked.size(), count);
                EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), count);
            }
            if (game.outcome == "Passed") {
                for (const auto& [line, findings] : report.byLine)
                    EXPECT_FALSE(report.Has(line, true, "can never be passed")) << line + 1;
                // Each record asked once; one never asked is one check said could not come.
                for (std::size_t r = 0; r < count; ++r) {
                    const int times = static_cast<int>(asked.count(static_cast<int>(r)));
                    EXPECT_LE(times, 1) << "record " << r;
                    // Of two records with one question text, check names the later one, and
                    // says that either can be the one never asked.
                    const std::string repeated =
                        "repeats the one on line " + std::to_string(6 * r + 1) + ":";
                    bool named = false;
                    for (std::size_t other = r + 1; other < count; ++other)
                        named |= report.Has(6 * other, true, repeated);
                    if (times == 0) {
                        EXPECT_TRUE(report.Has(6 * r, true, "empty question text") ||
                                    report.Has(6 * r, true, "repeats the one on line") || named)
                            << "record " << r << " never asked";
                    }
                }
            }
            if (game.outcome.empty()) {
                // Only a record whose number fails, drawn after a right answer, keeps it going.
                bool laterError = false;
                for (std::size_t i = 1; i < game.screens.size(); ++i)
                    laterError |= !game.screens[i].error.empty();
                EXPECT_TRUE(laterError) << "the quiz neither ended nor showed an error";
            }
        }
    }
}

}  // namespace
