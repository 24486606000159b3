// The benchmark's verdicts: a median with a distribution-free interval over
// the rounds, and "within", "outside" or "undecided" against a goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/support/ratio_spread.h"

namespace {

TEST(RatioSpread, MedianOfOddAndEvenCounts) {
    EXPECT_DOUBLE_EQ(medianOf({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(medianOf({4, 1, 3, 2}), 2.5);
    EXPECT_DOUBLE_EQ(medianOf({}), 0);
}

// The interval drops from each end of the sorted rounds as many as a fair
// coin leaves in one tail with at most 2.5 % probability: none of 6 to 8
// rounds (both ends are the extremes), 2 of 13, 7 of 25; under 6 rounds there
// is no interval at all.
TEST(RatioSpread, IntervalComesFromTheSortedRounds) {
    struct Case {
        int rounds;
        bool bounded;
        int low, high; // 1-based ranks of the bounds among 1..rounds
    };
    for (const Case c : {Case{5, false, 0, 0}, Case{6, true, 1, 6}, Case{8, true, 1, 8},
                         Case{9, true, 2, 8}, Case{13, true, 3, 11}, Case{25, true, 8, 18}}) {
        // The ranks given in reverse order: the spread sorts them itself.
        std::vector<double> ratios;
        for (int i = c.rounds; i >= 1; --i)
            ratios.push_back(i);
        const RatioSpread s = spreadOf(ratios);
        SCOPED_TRACE(std::to_string(c.rounds) + " rounds");
        EXPECT_EQ(s.rounds, c.rounds);
        EXPECT_DOUBLE_EQ(s.median, (c.rounds + 1) / 2.0);
        ASSERT_EQ(s.bounded, c.bounded);
        if (!c.bounded) continue;
        EXPECT_DOUBLE_EQ(s.low, c.low);
        EXPECT_DOUBLE_EQ(s.high, c.high);
    }
}

TEST(RatioSpread, VerdictOnlyWhenTheIntervalIsOnOneSide) {
    struct Case {
        const char *what;
        std::vector<double> ratios;
        double limit;
        bool atMost;
        Verdict verdict;
    };
    const std::vector<Case> cases = {
        {"all rounds under the limit",
         {1.01, 0.99, 1.02, 1.00, 1.03, 0.98, 1.01},
         1.05,
         true,
         VERDICT_WITHIN},
        {"all rounds over the limit",
         {1.10, 1.12, 1.08, 1.15, 1.09, 1.11, 1.20},
         1.05,
         true,
         VERDICT_OUTSIDE},
        // A median of 1.014 with two rounds a busy machine spoilt, as seen
        // once: the interval reaches over the limit, so no verdict.
        {"noisy rounds around the limit",
         {1.014, 0.95, 1.13, 1.02, 0.99, 1.00, 1.06, 1.014, 0.97, 1.09, 1.01, 1.03, 1.001},
         1.05,
         true,
         VERDICT_UNDECIDED},
        {"a limit exactly at the interval's end is met",
         {1.0, 1.05, 1.02, 1.03, 1.04, 1.01},
         1.05,
         true,
         VERDICT_WITHIN},
        {"at least 3 times, met", {4.1, 5.0, 3.2, 6.3, 5.5, 4.8}, 3.0, false, VERDICT_WITHIN},
        {"at least 3 times, missed", {2.1, 2.5, 1.9, 2.9, 2.2, 2.4}, 3.0, false, VERDICT_OUTSIDE},
        {"at least 0.9 with a round below",
         {0.95, 1.0, 0.85, 1.02, 0.99, 0.97, 1.01},
         0.9,
         false,
         VERDICT_UNDECIDED},
        {"too few rounds to judge", {1.0, 1.0, 1.0, 1.0, 1.0}, 1.05, true, VERDICT_UNDECIDED},
    };
    for (const Case &c : cases) {
        const RatioSpread s = spreadOf(c.ratios);
        EXPECT_EQ(judgeRatio(s, c.limit, c.atMost), c.verdict) << c.what;
    }
}

TEST(RatioSpread, WordsSayWhyThereIsNoVerdict) {
    const RatioSpread noisy = spreadOf({0.9, 1.0, 1.1, 1.2, 1.0, 0.95});
    const RatioSpread few = spreadOf({1.0, 1.0});
    EXPECT_STREQ(verdictWords(noisy, VERDICT_WITHIN), "within");
    EXPECT_STREQ(verdictWords(noisy, VERDICT_OUTSIDE), "outside");
    EXPECT_STREQ(verdictWords(noisy, VERDICT_UNDECIDED), "undecided: the machine was too noisy");
    EXPECT_STREQ(verdictWords(few, VERDICT_UNDECIDED), "undecided: too few rounds (6 needed)");
}

} // namespace
