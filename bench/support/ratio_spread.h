// What a set of per-round ratios says about a goal, given how much they
// scatter: a busy machine must not turn noise into a verdict.
#pragma once

#include <vector>

// The median of the values (the mean of the middle two for an even count).
double medianOf(std::vector<double> values);

struct RatioSpread {
    int rounds = 0;
    double median = 0;
    // With at least 6 rounds: an interval that holds the true median ratio
    // with at least 95 % confidence, from the sorted rounds (a sign-test
    // interval, which assumes nothing about how the noise is distributed).
    bool bounded = false;
    double low = 0, high = 0;
};

RatioSpread spreadOf(std::vector<double> ratios);

enum Verdict { VERDICT_WITHIN, VERDICT_OUTSIDE, VERDICT_UNDECIDED };

// Whether the ratio meets the goal "at most `limit`" (atMost) or "at least
// `limit`": within or outside when the whole interval lies on one side,
// undecided when it straddles the limit or there is no interval.
Verdict judgeRatio(const RatioSpread &spread, double limit, bool atMost);

// "within", "outside", or why there is no verdict.
const char *verdictWords(const RatioSpread &spread, Verdict verdict);
