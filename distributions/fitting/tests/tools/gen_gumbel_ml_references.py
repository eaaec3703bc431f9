#!/usr/bin/env python3
"""References for the Gumbel maximum-likelihood fit.

Data sets of 10 and 100 observations (seeded) with integer counts, and a
sample of 10 000 with counts (samples.py, drawn alike by the test). Both
parameters: SciPy's gumbel_r.fit on the data repeated by their counts, with
its negative log-likelihood there. With the standard deviation given (Alpha
fixed): the B that minimises the likelihood (minimize_scalar). With the mean
given: the Alpha that minimises it with B = Mean - gamma/Alpha
(minimize_scalar).

    python3 gen_gumbel_ml_references.py          (rewrites ../data/gumbel_ml_references.inc)
    python3 gen_gumbel_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, data_row, write_or_check

GAMMA = 0.5772156649015329
LARGE = ((106, 10000),)
LARGE_LAW = (-20.0, 4.0)  # location, scale


def nll(x, w, alpha, b):
    return float(-np.sum(w * stats.gumbel_r.logpdf(x, loc=b, scale=1 / alpha)))


def main():
    rng = np.random.default_rng(4711)
    rows = []
    for n, loc, scale in ((10, 3.0, 0.8), (100, -20.0, 4.0)):
        x = np.sort(rng.gumbel(loc, scale, n))
        w = rng.integers(1, 4, n).astype(float)
        rep = np.repeat(x, w.astype(int))
        b, sc = stats.gumbel_r.fit(rep)
        alpha = 1 / sc
        f = nll(x, w, alpha, b)
        sd_given = 1.2 * math.pi / (math.sqrt(6) * alpha)
        a_fixed = math.pi / (math.sqrt(6) * sd_given)
        b_for_sd = optimize.minimize_scalar(lambda t: nll(x, w, a_fixed, t), bracket=(b - sc, b + sc),
                                            method="brent", tol=1e-12).x
        mean_given = b + GAMMA / alpha + 0.3 * sc
        u = optimize.minimize_scalar(lambda v: nll(x, w, math.exp(v), mean_given - GAMMA / math.exp(v)),
                                     bracket=(math.log(alpha) - 0.5, math.log(alpha) + 0.5), method="brent",
                                     tol=1e-12).x
        rows.append((x, w, [alpha, b, f, sd_given, b_for_sd, mean_given, math.exp(u)]))
    out = ["// Written by tools/gen_gumbel_ml_references.py: observations, counts,",
           "// Alpha, B and the negative log-likelihood of SciPy's fit, a given standard",
           "// deviation and the B for it, a given mean and the Alpha for it.",
           "struct GumbelMlReference {",
           "  std::vector<double> x, w;",
           "  double alpha, b, nll, givenSd, bForSd, givenMean, alphaForMean;",
           "};",
           "const GumbelMlReference kGumbelMlReferences[] = {"]
    for x, w, nums in rows:
        out.append(data_row(x, w, nums))
    out.append("};")
    out += ["// The seed and size of a sample (sample_generator.hpp) of the Gumbel with",
            "// this location and scale; Alpha, B and the negative log-likelihood of",
            "// SciPy's fit.",
            "struct GumbelSampleReference {",
            "  unsigned seed;",
            "  int n;",
            "  double alpha, b, nll;",
            "};",
            "constexpr double kGumbelLaw[2] = {%r, %r};" % LARGE_LAW,
            "const GumbelSampleReference kGumbelSampleReferences[] = {"]
    for seed, n in LARGE:
        xl, wl = samples.draw(samples.GUMBEL, seed, n, *LARGE_LAW, 0.0)
        x, w = np.array(xl), np.array(wl)
        b, sc = stats.gumbel_r.fit(np.repeat(x, w.astype(int)))
        out.append("    {%d, %d, %r, %r, %r}," % (seed, n, float(1 / sc), float(b), nll(x, w, 1 / sc, b)))
    out.append("};")
    write_or_check("gumbel_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
