#!/usr/bin/env python3
"""References for the Normal and Onesi-Normal maximum-likelihood fits.

Data sets of 10 and 100 observations (seeded) with integer counts, and a
sample of 10 000 with counts (samples.py, drawn alike by the test). Normal:
SciPy's norm.fit on the data repeated by their counts (the weighted
maximum-likelihood estimates); with the mean given, the standard deviation
that minimises the negative log-likelihood (minimize_scalar); with the
coefficient of variation given, the mean that minimises it over either sign
(minimize_scalar on each side of 0). Onesi-Normal: the lower bound placed by
the fractile of the lowest observation (ndtri of (1 + its weight share)/2)
and Sigma the positive root of the likelihood equation, solved by brentq.

    python3 gen_normal_ml_references.py          (rewrites ../data/normal_ml_references.inc)
    python3 gen_normal_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, special, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, data_row, write_or_check

LARGE = ((601, 10000),)
LARGE_LAW = (50.0, 7.0)  # mean, standard deviation


def nll(x, w, mu, sigma):
    return float(-np.sum(w * stats.norm.logpdf(x, mu, sigma)))


def data_sets():
    rng = np.random.default_rng(20261214)
    out = []
    for n, mean, sd in ((10, 4.0, 1.5), (100, -2.0, 0.3)):
        x = np.sort(rng.normal(mean, sd, n))
        w = rng.integers(1, 4, n).astype(float)
        out.append((x, w))
    # Large values with a small spread: the one-pass variance loses them.
    x = 1e8 + np.array([-1.0, 0.0, 0.5, 1.0])
    out.append((x, np.array([1.0, 2.0, 1.0, 1.0])))
    return out


def numbers(x, w):
    """Mean, sd, a given mean and the sd for it, a given coefficient of
    variation and the mean for it, Onesi-Normal Sigma and Lower-Bound."""
    rep = np.repeat(x, w.astype(int))
    mu, sd = (float(a) for a in stats.norm.fit(rep))
    given_mu = mu + 0.1 * sd
    sd_given = optimize.minimize_scalar(lambda s: nll(x, w, given_mu, s), bounds=(sd * 0.2, sd * 5),
                                        method="bounded", options={"xatol": 1e-13}).x
    v = 0.8 * sd / abs(mu)
    # The side of the sample mean's sign searched as an offset from it
    # (fine on the scale of the spread), the other sign in logarithms.
    sign = 1.0 if mu > 0 else -1.0
    near = optimize.minimize_scalar(lambda d: nll(x, w, mu + d, abs(mu + d) * v), bracket=(-sd, sd),
                                    method="brent", tol=1e-12)
    far = optimize.minimize_scalar(lambda u: nll(x, w, -sign * math.exp(u), math.exp(u) * v),
                                   bracket=(math.log(abs(mu)) - 1, math.log(abs(mu)) + 1), method="brent",
                                   tol=1e-12)
    best_mean = mu + near.x if near.fun <= far.fun else -sign * math.exp(far.x)
    s0 = float(np.sum(w))
    t = float(special.ndtri((1 + w[0] / s0) / 2))
    d1 = float(np.sum(w * (x - x[0])))
    d2 = float(np.sum(w * (x - x[0]) ** 2))
    sig = optimize.brentq(lambda s: s0 * s * s - t * d1 * s - d2, 1e-12, 10 * (x[-1] - x[0]) + 1, xtol=1e-15,
                          rtol=1e-15)
    eps = float(x[0] - t * sig)
    return (mu, sd, given_mu, float(sd_given), v, float(best_mean), sig, eps)


def main():
    out = ["// Written by tools/gen_normal_ml_references.py: observations, counts,",
           "// Normal (mean, standard deviation) by SciPy's fit of the repeated data,",
           "// a given mean and the standard deviation for it, a given coefficient of",
           "// variation and the mean for it, Onesi-Normal (Sigma, Lower-Bound).",
           "struct NormalMlReference {",
           "  std::vector<double> x, w;",
           "  double mean, sd, givenMean, sdForGivenMean, givenCov, meanForGivenCov, sigma, low;",
           "};",
           "const NormalMlReference kNormalMlReferences[] = {"]
    for x, w in data_sets():
        out.append(data_row(x, w, numbers(x, w)))
    out.append("};")
    out += ["// The seed and size of a sample (sample_generator.hpp) of the Normal with",
            "// this mean and standard deviation, and the numbers above for it.",
            "struct NormalSampleReference {",
            "  unsigned seed;",
            "  int n;",
            "  double mean, sd, givenMean, sdForGivenMean, givenCov, meanForGivenCov, sigma, low;",
            "};",
            "constexpr double kNormalLaw[2] = {%r, %r};" % LARGE_LAW,
            "const NormalSampleReference kNormalSampleReferences[] = {"]
    for seed, n in LARGE:
        xl, wl = samples.draw(samples.NORMAL, seed, n, *LARGE_LAW, 0.0)
        nums = numbers(np.array(xl), np.array(wl))
        out.append("    {%d, %d, %s}," % (seed, n, ", ".join(repr(float(a)) for a in nums)))
    out.append("};")
    write_or_check("normal_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
