#!/usr/bin/env python3
"""References for the table of fits against SciPy 1.10 (fit_table_test.cpp).

Each row: law, method, seed and n of the data, the data themselves, and
SciPy's optimum of the fit's own objective there:
- least squares on cumulative probabilities (Weibull, Alpha, Beta and the
  lower bound fitted): P(i) = i/(n+1), equal weights 1/n, the objective
  S = sum w (Phi^-1(P) - Phi^-1(F(x)))^2 minimised by least_squares from
  several starts (the best kept);
- maximum likelihood: the negative log-likelihood of SciPy's fit (the data
  repeated by their counts), with the lower bound fixed where the row says.

    /usr/bin/python3 gen_fit_table_references.py          (rewrites ../data/fit_table_references.inc)
    /usr/bin/python3 gen_fit_table_references.py --check  (compares without writing)
"""
import sys

import numpy as np
from scipy import optimize, special, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, data_row, write_or_check

# The ten points of a Weibull least-squares fit with a fitted bound that
# once failed at every size, at P = i/11.
TEN = [1.3586, 1.5677, 1.5812, 2.3278, 2.6509, 2.7005, 2.7224, 3.7874, 4.1477, 4.4356]


def weibull_v(x, alpha, beta, low):
    t = ((x - low) / alpha) ** beta
    return -special.ndtri(np.exp(-t))


def weibull_ls(x):
    n = len(x)
    p = np.arange(1, n + 1) / (n + 1.0)
    v = special.ndtri(p)
    w = np.full(n, 1.0 / n)
    span = x[-1] - x[0]

    def res(q):
        alpha, beta, low = q
        return np.sqrt(w) * (v - weibull_v(x, alpha, beta, low))

    best = None
    for low0 in (x[0] - 0.5 * span, x[0] - 0.1 * span, x[0] - 0.01 * span, 0.0):
        if not low0 < x[0]:
            continue
        for beta0 in (1.0, 2.0, 4.0):
            alpha0 = np.median(x) - low0
            try:
                r = optimize.least_squares(res, [alpha0, beta0, low0],
                                           bounds=([1e-9, 1e-3, x[0] - 100 * span], [np.inf, 1e3, x[0] - 1e-12]),
                                           xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=20000)
            except ValueError:
                continue
            s = float(np.sum(r.fun ** 2))
            if np.isfinite(s) and (best is None or s < best[0]):
                best = (s, r.x)
    return best


def nll_counts(logpdf, x, w):
    return float(-np.sum(w * logpdf(x)))


def main():
    rows = []
    # Least squares, Weibull Alp-Beta-Low, all three fitted.
    rng = np.random.default_rng(66)
    for seed, x in ((0, np.array(TEN)),
                    (66, np.sort(1.0 + 3.0 * rng.weibull(1.8, 100)))):
        s, q = weibull_ls(x)
        rows.append(("WeibullLs", seed, x, np.ones(len(x)), [s, q[0], q[1], q[2]]))
    # Maximum likelihood, Exponential with the bound fixed at the lowest
    # observation 0 (Rate-Low, Rate fitted): expon.fit(floc=0).
    for seed, n in ((67, 10), (68, 100)):
        r = np.random.default_rng(seed)
        x = np.sort(np.concatenate(([0.0], r.exponential(2.0, n - 1))))
        w = r.integers(1, 4, n).astype(float)
        loc, scale = stats.expon.fit(np.repeat(x, w.astype(int)), floc=0.0)
        f = nll_counts(lambda t: stats.expon.logpdf(t, loc=0.0, scale=scale), x, w)
        rows.append(("ExponentialMl", seed, x, w, [f, 1.0 / scale, 0.0, 0.0]))
    # Maximum likelihood, Gen-Pareto with the bound fixed at 0 on seeded
    # lognormal samples (samples.py), counts as weights: genpareto.fit(floc=0).
    for seed, n in ((20261214, 100), (20261215, 10000)):
        xl, wl = samples.draw(samples.LOGNORMAL, seed, n, 1.0, 1.0, 0.0)
        x, w = np.array(xl), np.array(wl)
        c, loc, scale = stats.genpareto.fit(np.repeat(x, w.astype(int)), floc=0.0)
        f = nll_counts(lambda t: stats.genpareto.logpdf(t, c, loc=0.0, scale=scale), x, w)
        rows.append(("GenParetoMl", seed, x, w, [f, scale, c, 0.0]))
    out = ["// Written by tools/gen_fit_table_references.py: the law and method, the",
           "// seed of the data, the data (values and weights or counts), SciPy's",
           "// optimum of the objective (least squares: S; likelihood: the negative",
           "// log-likelihood) and its parameters in the fit's input sequence.",
           "struct FitTableReference {",
           "  const char* what;",
           "  unsigned seed;",
           "  std::vector<double> x, w;",
           "  double objective, p1, p2, p3;",
           "};",
           "const FitTableReference kFitTableReferences[] = {"]
    for what, seed, x, w, nums in rows:
        out.append('    {"%s", %du, %s' % (what, seed, data_row(x, w, nums)[5:]))
    out.append("};")
    write_or_check("fit_table_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
