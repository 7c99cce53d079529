#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "runtime/Random.h"

namespace {

class RandomTest : public testing::Test {
protected:
    void SetUp() override { RandSeed(12345); }
};

TEST_F(RandomTest, StaysInRangeAndReachesBothEnds) {
    for (const std::uint32_t n : {2u, 3u, 6u, 7u, 1000u}) {
        std::set<std::uint32_t> seen;
        for (int i = 0; i < 20000; ++i) {
            const std::uint32_t r = Random(n);
            ASSERT_LT(r, n);
            seen.insert(r);
        }
        EXPECT_TRUE(seen.count(0) && seen.count(n - 1)) << "n = " << n;
    }
}

TEST_F(RandomTest, ZeroAndOneGiveZeroAndStillAdvance) {
    for (const std::uint32_t n : {0u, 1u}) {
        for (int i = 0; i < 100; ++i) {
            const std::uint32_t before = RandSeed();
            EXPECT_EQ(Random(n), 0u);
            EXPECT_NE(RandSeed(), before) << "n = " << n;
        }
    }
}

TEST_F(RandomTest, EveryDrawAdvancesTheState) {
    for (const std::uint32_t n : {2u, 10u, 0xC0000000u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 1000; ++i) {
            const std::uint32_t before = RandSeed();
            Random(n);
            ASSERT_NE(RandSeed(), before);
        }
    }
}

TEST_F(RandomTest, SameSeedSameSequence) {
    std::vector<std::uint32_t> first, second;
    RandSeed(99);
    for (int i = 0; i < 50; ++i) first.push_back(Random(1000));
    RandSeed(99);
    for (int i = 0; i < 50; ++i) second.push_back(Random(1000));
    EXPECT_EQ(first, second);
}

TEST_F(RandomTest, SeedZeroGivesAVariedSequence) {
    RandSeed(0);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(Random(1000));
    EXPECT_GT(seen.size(), 500u);
}

TEST_F(RandomTest, SmallRangeIsUniform) {
    constexpr std::uint32_t kBuckets = 10;
    constexpr int kDraws = 100000;
    std::array<int, kBuckets> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[Random(kBuckets)];
    double chiSquare = 0;
    const double expected = double(kDraws) / kBuckets;
    for (const int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
    // 9 degrees of freedom: 27.9 is the 0.1 % tail.
    EXPECT_LT(chiSquare, 27.9);
}

// With n = 3 * 2^30 a plain "draw % n" makes the values below 2^30 twice as likely as the rest,
// and a plain multiply-and-shift makes the multiples of 3 twice as likely. Each would move one of
// these shares from 1/3 to 1/2.
TEST_F(RandomTest, LargeRangeHasNoBias) {
    constexpr std::uint32_t n = 0xC0000000u;
    constexpr int kDraws = 60000;
    int low = 0, multiplesOfThree = 0;
    for (int i = 0; i < kDraws; ++i) {
        const std::uint32_t r = Random(n);
        ASSERT_LT(r, n);
        low += r < 0x40000000u;
        multiplesOfThree += r % 3 == 0;
    }
    EXPECT_NEAR(double(low) / kDraws, 1.0 / 3, 0.02);
    EXPECT_NEAR(double(multiplesOfThree) / kDraws, 1.0 / 3, 0.02);
}

TEST(RandomizeTest, TakesTheStateFromTheClock) {
    Randomize();
    const std::uint32_t first = RandSeed();
    // The clock counts nanoseconds, so a later reading differs; a few tries cover a coarse clock.
    bool changed = false;
    for (int i = 0; i < 1000 && !changed; ++i) {
        Randomize();
        changed = RandSeed() != first;
    }
    EXPECT_TRUE(changed);
}

}  // namespace
