#!/usr/bin/env python3
"""References for the set-up of a fit and the Normal least-squares fit.

Normal least squares on cumulative probabilities (seeded data sets: values,
probabilities, weights): the weighted least-squares line of the values on the
standard normal fractiles (numpy.polyfit with the square roots of the weights);
the Mean for a given standard deviation and the standard deviation for a
given Mean (least_squares on the same residuals as the fit defines them);
with a coefficient of variation given, the better of the two sign branches
(least_squares on each). Weibull start values: the shape whose
Gamma(1 + 2/b)/Gamma(1 + 1/b)^2 equals 1 + r^2 (brentq), and the scale for
it. Long-Higgins start of N-Cycles: the smallest positive real root of its
quartic (numpy.roots).

    python3 gen_setup_references.py          (rewrites ../data/setup_references.inc)
    python3 gen_setup_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, special

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import data_row, write_or_check


def data_sets():
    rng = np.random.default_rng(20261215)
    out = []
    for n, lo, hi, mean, sd in ((6, 0.05, 0.95, 3.0, 0.7), (12, 0.2, 0.8, -40.0, 6.0)):
        p = np.sort(rng.uniform(lo, hi, n))
        v = special.ndtri(p)
        x = np.sort(mean + sd * v + rng.normal(0.0, 0.1 * sd, n))
        w = rng.uniform(0.5, 2.0, n)
        out.append((x, p, w / w.sum()))
    # Large values with a small spread.
    p = np.array([0.1, 0.3, 0.5, 0.7, 0.9])
    x = 1e8 + np.array([-1.0, -0.25, 0.0, 0.5, 1.0])
    w = np.array([1.0, 2.0, 1.0, 1.0, 1.0])
    out.append((x, p, w / w.sum()))
    return out


def normal_rows():
    rows = []
    for x, p, w in data_sets():
        v = special.ndtri(p)
        # Every fit is made on the values less the first one (an exact shift
        # of the line), so that values such as 1e8 +- 1 keep their digits.
        x0 = float(x[0])
        y = x - x0
        opts = dict(xtol=1e-15, ftol=1e-15, gtol=1e-15)
        b, d = np.polyfit(v, y, 1, w=np.sqrt(w))
        a = x0 + d
        s_given = 1.1 * b
        dm = optimize.least_squares(lambda m: np.sqrt(w) * (y - m[0] - s_given * v), [d], **opts).x[0]
        mean_for_s = x0 + dm
        m_given = a + 0.05 * b
        # The standard deviation for a given Mean: v regressed on x - Mean
        # through the origin, the slope being 1/sigma.
        dg = m_given - x0
        k = optimize.least_squares(lambda k: np.sqrt(w) * (v - (y - dg) * k[0]), [1.0 / b], **opts).x[0]
        c = 0.9 * abs(b / a)

        def branch(sign):
            res = optimize.least_squares(lambda m: np.sqrt(w) * (y - m[0] - sign * (x0 + m[0]) * c * v),
                                         [sign * abs(a) - x0], **opts)
            dmean = res.x[0]
            mean = x0 + dmean
            q = float(np.sum(w * (v - (y - dmean) / (c * abs(mean))) ** 2))
            return mean, q

        mp, qp = branch(1.0)
        mm, qm = branch(-1.0)
        mean_for_c = mm if qm < qp else mp
        rows.append((x, p, w, [a, b, s_given, mean_for_s, m_given, 1.0 / k, c, mean_for_c]))
    return rows


def weibull_rows():
    out = []
    for m, s, low in ((5.0, 0.5, 0.0), (3.0, 6.0, 1.0), (10.0, 2.5, 2.0), (1.0, 0.001, 0.0)):
        r = s / (m - low)

        def g(b):
            return (r * r + 1.0) - special.gamma(1 + 2 / b) / special.gamma(1 + 1 / b) ** 2

        lo, hi = (1.0, 10.0) if g(1.0) < 0 else (0.1, 1.0)
        while g(lo) * g(hi) > 0:
            lo, hi = (hi, hi * 10) if g(1.0) < 0 else (lo / 10, lo)
        b = optimize.brentq(g, lo, hi, xtol=1e-14, rtol=1e-15)
        alpha = (m - low) / special.gamma(1 + 1 / b)
        out.append((m, s, low, b, alpha, alpha ** (-b)))
    return out


def long_higgins_rows():
    g = 0.5772156649015329
    out = []
    for m, s in ((3.0, 1.0), (10.0, 2.0), (2.0, 0.8)):
        c = -math.pi * m / (2 * math.sqrt(6) * s)
        roots = np.roots([1.0, 0.0, 1.5 * g, c, 0.5 * g * g])
        real = [z.real for z in roots if abs(z.imag) < 1e-12 and z.real > 0]
        r = min(real)
        out.append((m, s, math.exp(r * r)))
    return out


def main():
    # Several test files include the table, and the tests compile in batches.
    out = ["// Written by tools/gen_setup_references.py: values, cumulative probabilities,",
           "// normalised weights; the Normal least-squares line (mean, standard",
           "// deviation), a given standard deviation and the mean for it, a given mean",
           "// and the standard deviation for it, a given coefficient of variation and",
           "// the mean for it.",
           "#pragma once",
           "struct NormalLsReference {",
           "  std::vector<double> x, p, w;",
           "  double mean, sd, givenSd, meanForSd, givenMean, sdForMean, givenCov, meanForCov;",
           "};",
           "const NormalLsReference kNormalLsReferences[] = {"]
    for x, p, w, nums in normal_rows():
        row = data_row(x, p, nums)
        ws = ", ".join(repr(float(a)) for a in w)
        head, tail = row.rsplit("\n", 1)
        out.append(head + "\n     {" + ws + "},\n" + tail)
    out.append("};")
    out += ["// Weibull start values: mean, standard deviation, lower bound; Beta, Alpha, Delta.",
            "struct WeibullStartReference {",
            "  double m, s, low, beta, alpha, delta;",
            "};",
            "const WeibullStartReference kWeibullStartReferences[] = {"]
    for row in weibull_rows():
        out.append("    {" + ", ".join(repr(float(a)) for a in row) + "},")
    out.append("};")
    out += ["// Long-Higgins start of N-Cycles: mean, standard deviation, N-Cycles.",
            "struct LongHigginsStartReference {",
            "  double m, s, ncycles;",
            "};",
            "const LongHigginsStartReference kLongHigginsStartReferences[] = {"]
    for row in long_higgins_rows():
        out.append("    {" + ", ".join(repr(float(a)) for a in row) + "},")
    out.append("};")
    # least_squares and brentq stop at 1e-15; their roots and minima of sums
    # of squares move by about 1e-9 relative when the last bits of their
    # functions change.
    write_or_check("setup_references.inc", out, rel=1e-8, floor=1e-10)


if __name__ == "__main__":
    main()
