// The draw's pool against a plain model: after any sequence of texts taken out, its places hold
// exactly the records whose question text is non-empty and not taken, each once.
#include "quiz/DrawPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "quiz/QuestionLines.h"

namespace {

// Two different texts of the same hash, found by trying: some 2^16 tries are enough.
std::pair<std::string, std::string> CollidingTexts() {
    std::unordered_map<std::uint32_t, std::string> seen;
    for (int n = 0;; ++n) {
        std::string text = "t" + std::to_string(n);
        const auto [it, fresh] = seen.emplace(QuestionTextHash(text), text);
        if (!fresh) return {it->second, text};
    }
}

class DrawPoolTest : public ::testing::Test {
protected:
    // One record per question text given, the other lines empty.
    void Load(const std::vector<std::string>& questions) {
        std::string text;
        for (const std::string& q : questions) text += q + "\n\n\n\n\n1\n";
        lines_.SetText(text);
        questions_ = questions;
        pool_.Build(lines_, static_cast<std::int32_t>(questions.size()));
        taken_.clear();
    }
    void TakeOut(const std::string& text) {
        pool_.TakeOut(text);
        taken_.insert(text);
    }
    // Every place of the pool, as records, against the records the model leaves.
    void ExpectLeftAsTheModelSays() const {
        std::multiset<std::int32_t> got;
        for (std::uint32_t k = 0; k < pool_.Count(); ++k) got.insert(pool_.RecordAt(k));
        std::multiset<std::int32_t> expected;
        for (std::size_t r = 0; r < questions_.size(); ++r)
            if (!questions_[r].empty() && taken_.count(questions_[r]) == 0)
                expected.insert(static_cast<std::int32_t>(r));
        ASSERT_EQ(got, expected);
    }

    QuestionLines lines_;
    DrawPool pool_;
    std::vector<std::string> questions_;
    std::set<std::string> taken_;
};

TEST_F(DrawPoolTest, TextsOfOneHashAreTakenOutApart) {
    const auto [a, b] = CollidingTexts();
    ASSERT_EQ(QuestionTextHash(a), QuestionTextHash(b));
    Load({b, a, "other", a, b, b, a});
    ExpectLeftAsTheModelSays();
    TakeOut(a);
    ExpectLeftAsTheModelSays();
    TakeOut("a text no record has");
    ExpectLeftAsTheModelSays();
    TakeOut(b);
    ExpectLeftAsTheModelSays();
    EXPECT_EQ(pool_.Count(), 1u);
}

// Random files over a few texts (one shared by thousands of records, the empty one, two of one
// hash), so that a text taken out spans from part of one word of the pool to many.
TEST_F(DrawPoolTest, PlacesAreTheRecordsLeftAfterEveryTakeOut) {
    const auto [a, b] = CollidingTexts();
    std::mt19937 random(7);
    for (const std::size_t records : {1u, 63u, 64u, 65u, 3000u, 20000u}) {
        SCOPED_TRACE(records);
        const std::vector<std::string> alphabet = {"", "x", "y", "z", a, b, "shared"};
        std::vector<std::string> questions;
        for (std::size_t r = 0; r < records; ++r) {
            const std::size_t pick = random() % 16;
            questions.push_back(pick < alphabet.size() ? alphabet[pick] : "shared");
        }
        Load(questions);
        ExpectLeftAsTheModelSays();
        std::vector<std::string> order = alphabet;
        std::shuffle(order.begin(), order.end(), random);
        for (const std::string& text : order) {
            TakeOut(text);
            ExpectLeftAsTheModelSays();
        }
        EXPECT_EQ(pool_.Count(), 0u);
    }
}

// Tens of thousands of distinct texts, one to three records each, in random order: enough for the
// pool to be put in hash order in parts, and every text's records must still stand together.
TEST_F(DrawPoolTest, ManyTextsInRandomOrderAreTakenOutWhole) {
    std::mt19937 random(11);
    std::vector<std::string> questions;
    for (int n = 0; n < 30000; ++n)
        for (std::uint32_t k = random() % 3; k < 3; ++k) questions.push_back("q" + std::to_string(n));
    std::shuffle(questions.begin(), questions.end(), random);
    Load(questions);
    ExpectLeftAsTheModelSays();
    std::vector<std::string> order = questions;
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < order.size(); ++i) {
        TakeOut(order[i]);
        if (i % 5000 == 0) ExpectLeftAsTheModelSays();
    }
    EXPECT_EQ(pool_.Count(), 0u);
}

}  // namespace
