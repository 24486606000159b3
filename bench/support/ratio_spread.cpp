#include "ratio_spread.h"

#include <algorithm>

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Probability that at most k of n fair coin flips come up heads.
static double coinsAtMost(int k, int n) {
    double term = 1, sum = 0;
    for (int i = 0; i < n; ++i)
        term *= 0.5;
    for (int i = 0; i <= k; ++i) {
        sum += term;
        term = term * (n - i) / (i + 1);
    }
    return sum;
}

RatioSpread spreadOf(std::vector<double> ratios) {
    RatioSpread s;
    s.rounds = int(ratios.size());
    s.median = medianOf(ratios);
    std::sort(ratios.begin(), ratios.end());
    // The true median lies below the k-th smallest of n values unless at
    // least k of them fall below it, a chance of at most coinsAtMost(k - 1).
    // The largest k that keeps both tails under 2.5 % gives the interval.
    int k = 0;
    while (k + 1 <= s.rounds / 2 && coinsAtMost(k, s.rounds) <= 0.025)
        ++k;
    if (k > 0) {
        s.bounded = true;
        s.low = ratios[k - 1];
        s.high = ratios[s.rounds - k];
    }
    return s;
}

Verdict judgeRatio(const RatioSpread &spread, double limit, bool atMost) {
    if (!spread.bounded) return VERDICT_UNDECIDED;
    const double worst = atMost ? spread.high : spread.low;
    const double best = atMost ? spread.low : spread.high;
    const bool worstMeets = atMost ? worst <= limit : worst >= limit;
    const bool bestMeets = atMost ? best <= limit : best >= limit;
    if (worstMeets) return VERDICT_WITHIN;
    if (!bestMeets) return VERDICT_OUTSIDE;
    return VERDICT_UNDECIDED;
}

const char *verdictWords(const RatioSpread &spread, Verdict verdict) {
    switch (verdict) {
    case VERDICT_WITHIN: return "within";
    case VERDICT_OUTSIDE: return "outside";
    case VERDICT_UNDECIDED: break;
    }
    return spread.bounded ? "undecided: the machine was too noisy"
                          : "undecided: too few rounds (6 needed)";
}
