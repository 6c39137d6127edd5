/*
 * Pins the linear congruential generator and the naming helpers built on it to exact values.
 * ShuffledIndex maps each position to a fixed permuted slot per seed, TakeUnused hands out table
 * entries once each, and the formatting functions turn card numbers, kinds and codes into printed
 * numbers and file names.
 */
#include "card/CardNaming.h"

#include <gtest/gtest.h>

#include <set>

#include "base/RandomGenerator.h"

namespace kw {
namespace {

TEST(RandomGenerator, FollowsTheLinearCongruentialSequence) {
    RandSeed = 1;
    // Each call first advances the state as state * 134775813 + 1 modulo 2^32, then scales it into
    // the range.
    EXPECT_EQ(Random(100), 3u);  // state 134775814; 134775814 x 100 / 2^32 = 3.14
    EXPECT_EQ(RandSeed, 134775814u);
    RandSeed = 0xFFFFFFFFu;
    // The state wraps modulo 2^32; with a range of 2^31, multiplying by 2^31 and keeping the top
    // 32 bits halves the state.
    EXPECT_EQ(Random(1u << 31), (static_cast<uint64_t>(0xFFFFFFFFu * 134775813u + 1u) << 31) >> 32);
}

TEST(CardNaming, ShuffledIndexIsAFixedPermutationPerSeed) {
    std::set<int> seen;
    for (int k = 0; k <= 98; ++k) {
        const int v = ShuffledIndex(98, k, 4711);
        EXPECT_EQ(v, ShuffledIndex(98, k, 4711));
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 98);
        seen.insert(v);
        // Seed 0 leaves every index in place.
        EXPECT_EQ(ShuffledIndex(98, k, 0), k);
    }
    // 99 distinct values in 0 to 98 show the mapping is a permutation.
    EXPECT_EQ(seen.size(), 99u);
    // The exact sequence matters: exported file names depend on it.
    const int expected[] = {2, 3, 1, 5, 4};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(ShuffledIndex(4, k, 12345) + 1, expected[k]);
    }
    EXPECT_EQ(ShuffledIndex(98, 0, -7) + 1, 78);
}

TEST(CardNaming, ShuffledIndexOutOfRangeGivesZero) {
    // A negative range, a negative index or an index past the range all give 0.
    EXPECT_EQ(ShuffledIndex(-1, 0, 5), 0);
    EXPECT_EQ(ShuffledIndex(3, -1, 5), 0);
    EXPECT_EQ(ShuffledIndex(3, 4, 5), 0);
}

TEST(CardNaming, TakeUnusedSkipsTakenEntries) {
    std::vector<int> table = {10, 11, 12, 13};
    // Takes the k-th entry not yet taken, counting from 0, and marks it -1: after 11 is taken, k =
    // 1 gives 12; with only 10 and 13 left, k = 2 gives -1.
    EXPECT_EQ(TakeUnused(table, 1), 11);
    EXPECT_EQ(TakeUnused(table, 1), 12);
    EXPECT_EQ(TakeUnused(table, 2), -1);
    EXPECT_EQ(TakeUnused(table, 0), 10);
    EXPECT_EQ(table, (std::vector<int>{-1, -1, -1, 13}));
}

TEST(CardNaming, NumbersAndFileNames) {
    EXPECT_EQ(FormatCardNumber(7, true, 0, 98), "#07");
    EXPECT_EQ(FormatCardNumber(12, false, 0, 98), "12");
    EXPECT_EQ(FormatCardNumber(0, false, 0, 98), "00");
    // Seed 12345 over a range of 4 renumbers, so 3 prints as 01.
    EXPECT_EQ(FormatCardNumber(3, false, 12345, 4), "01");
    // The kind is written as 0 for common, 1 for rare and 2 for unique; the number has two digits
    // and no "#".
    EXPECT_EQ(MakeCardFileName("SET", 7, CardKind::Rare, "NA", 0, 98), "SET_07_1_NA");
    EXPECT_EQ(MakeCardFileName("AB1", 12, CardKind::Common, "4711", 0, 98), "AB1_12_0_4711");
    EXPECT_EQ(MakeCardFileName("X", 99, CardKind::Unique, "", 0, 98), "X_99_2_");
}

TEST(CardNaming, SanitizeCodeKeepsDigitsAndLatinCapitals) {
    EXPECT_EQ(SanitizeCode("ab-1"), "AB1");
    EXPECT_EQ(SanitizeCode("x y"), "XY");
    // Only digits and Latin letters, upper-cased, remain; separators, control characters and bytes
    // outside ASCII are dropped.
    EXPECT_EQ(SanitizeCode("../a\tb\n\xC0"), "AB");
}

}  // namespace
}  // namespace kw
