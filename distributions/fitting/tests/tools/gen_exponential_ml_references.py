#!/usr/bin/env python3
"""References for the Exponential maximum-likelihood fit with a lower bound.

Data sets of 10 and 100 observations (seeded) with integer counts, and a
sample of 10 000 with counts (samples.py: a Weibull of shape 1, drawn alike
by the test). The rate
for a given lower bound is SciPy's expon.fit with that location fixed, on the
data repeated by their counts; with both fitted the rate is that fit at the
lowest observation and the lower bound is where SciPy's distribution function
at the lowest observation equals its weight share (brentq); with only the
lower bound fitted it is that point for the given rate or mean (brentq).

    python3 gen_exponential_ml_references.py          (rewrites ../data/exponential_ml_references.inc)
    python3 gen_exponential_ml_references.py --check  (compares without writing)
"""

import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import data_row, write_or_check

LARGE = ((701, 10000),)
LARGE_LAW = (2.5, 1.0, -4.0)  # scale, shape 1, lower bound


def numbers(x, w):
    """Rate and lower bound with both fitted, a given lower bound and the rate
    for it, a given rate and the lower bound for it, a given mean and the
    lower bound for it."""
    rep = np.repeat(x, w.astype(int))
    share = w[0] / np.sum(w)
    _, sc = stats.expon.fit(rep, floc=x[0])
    rate = 1 / sc
    both_low = optimize.brentq(lambda l: stats.expon.cdf(x[0], loc=l, scale=sc) - share, x[0] - 100 * sc, x[0],
                               xtol=1e-15, rtol=1e-15)
    given_low = x[0] - 0.3 * sc
    _, sc_given = stats.expon.fit(rep, floc=given_low)
    given_rate = 1.3 * rate
    low_for_rate = optimize.brentq(lambda l: stats.expon.cdf(x[0], loc=l, scale=1 / given_rate) - share,
                                   x[0] - 100 * sc, x[0], xtol=1e-15, rtol=1e-15)
    given_mean = x[0] + 0.7 * (float(np.average(x, weights=w)) - x[0])
    low_for_mean = optimize.brentq(
        lambda l: stats.expon.cdf(x[0], loc=l, scale=given_mean - l) - share, x[0] - 100 * (given_mean - x[0]),
        x[0], xtol=1e-15, rtol=1e-15)
    return [rate, both_low, given_low, 1 / sc_given, given_rate, low_for_rate, given_mean, low_for_mean]


def main():
    rng = np.random.default_rng(47)
    rows = []
    for n, low, scale in ((10, 2.0, 1.5), (100, -3.0, 0.2)):
        x = np.sort(low + rng.exponential(scale, n))
        w = rng.integers(1, 4, n).astype(float)
        rows.append((x, w, numbers(x, w)))
    out = ["// Written by tools/gen_exponential_ml_references.py: observations, counts,",
           "// rate and lower bound with both fitted, a given lower bound and the rate",
           "// for it, a given rate and the lower bound for it, a given mean and the",
           "// lower bound for it.",
           "struct ExponentialMlReference {",
           "  std::vector<double> x, w;",
           "  double rate, low, givenLow, rateForLow, givenRate, lowForRate, givenMean, lowForMean;",
           "};",
           "const ExponentialMlReference kExponentialMlReferences[] = {"]
    for x, w, nums in rows:
        out.append(data_row(x, w, nums))
    out.append("};")
    out += ["// The seed and size of a sample (sample_generator.hpp) of the Weibull with",
            "// this scale, shape 1 and lower bound, and the numbers above for it.",
            "struct ExponentialSampleReference {",
            "  unsigned seed;",
            "  int n;",
            "  double rate, low, givenLow, rateForLow, givenRate, lowForRate, givenMean, lowForMean;",
            "};",
            "constexpr double kExponentialLaw[3] = {%r, %r, %r};" % LARGE_LAW,
            "const ExponentialSampleReference kExponentialSampleReferences[] = {"]
    for seed, n in LARGE:
        xl, wl = samples.draw(samples.WEIBULL, seed, n, *LARGE_LAW)
        nums = numbers(np.array(xl), np.array(wl))
        out.append("    {%d, %d, %s}," % (seed, n, ", ".join(repr(float(a)) for a in nums)))
    out.append("};")
    # Closed forms and brentq roots at 1e-15: last bits only.
    write_or_check("exponential_ml_references.inc", out, rel=1e-12, floor=1e-14)


if __name__ == "__main__":
    main()
