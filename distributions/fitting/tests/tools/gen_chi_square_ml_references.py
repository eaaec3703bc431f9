#!/usr/bin/env python3
"""References for the Chi-square maximum-likelihood fit.

Seeded samples of 10, 100 and 10 000 values with counts (samples.py, drawn
alike by the test). Both parameters: SciPy's chi2.fit (scale fixed at 1) on
the values repeated by their counts, polished by Nelder-Mead on the same
likelihood (the better of the two kept), with its negative log-likelihood.
Lower bound given as 0: chi2.fit with floc=0, and the root of
psi(nu/2) = mean of ln(x/2) by brentq. With the degrees of freedom given:
the lower bound that minimises the likelihood (minimize_scalar, bounded
below the lowest value); with the mean given, the same with nu = Mean - Low.

    python3 gen_chi_square_ml_references.py          (rewrites ../data/chi_square_ml_references.inc)
    python3 gen_chi_square_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, special, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, write_or_check

SETS = ((401, 10), (411, 100), (412, 10000))
LAW = (4.0, 1.0)  # even DoF, Low


def nll(x, w, nu, low):
    if not nu > 0 or low >= x[0]:
        return math.inf
    return float(-np.sum(w * stats.chi2.logpdf(x, nu, loc=low)))


def bounded(f, lo, hi, tol=1e-12):
    return optimize.minimize_scalar(f, bounds=(lo, hi), method="bounded", options={"xatol": tol}).x


def main():
    rows = []
    for seed, n in SETS:
        xl, wl = samples.draw(samples.CHISQUARE, seed, n, LAW[0], LAW[1], 0.0)
        x, w = np.array(xl), np.array(wl)
        rep = np.repeat(x, w.astype(int))
        df, loc, _ = stats.chi2.fit(rep, fscale=1)
        best = (nll(x, w, df, loc), df, loc)
        res = optimize.minimize(lambda p: nll(x, w, p[0], p[1]), [df, loc], method="Nelder-Mead",
                                options={"xatol": 1e-12, "fatol": 1e-13, "maxiter": 20000, "maxfev": 40000})
        if res.fun < best[0]:
            best = (float(res.fun), *res.x)
        f2, nu2, low2 = best
        df0, _, _ = stats.chi2.fit(rep, floc=0.0, fscale=1)
        m = math.fsum(wi * math.log(xi / 2) for xi, wi in zip(xl, wl)) / math.fsum(wl)
        nu0 = optimize.brentq(lambda v: special.digamma(v / 2) - m, 1e-3, 1e3, xtol=1e-15, rtol=1e-15)
        f0 = nll(x, w, nu0, 0.0)
        lo_lim = x[0] - 2 * (x[-1] - x[0])
        nu_given = 1.1 * nu2
        low_for_nu = bounded(lambda e: nll(x, w, nu_given, e), lo_lim, x[0])
        mean_given = low2 + nu2 + 0.2
        top = min(mean_given, x[0])
        low_for_mean = bounded(lambda e: nll(x, w, mean_given - e, e), top - 10 * (x[-1] - x[0]), top)
        rows.append((seed, n, [nu2, low2, f2, df0, nu0, f0, nu_given, low_for_nu, mean_given, low_for_mean]))
    out = ["// Written by tools/gen_chi_square_ml_references.py: the seed and size of a",
           "// sample (sample_generator.hpp); the degrees of freedom, the lower bound and",
           "// the negative log-likelihood of the fit of both; SciPy's degrees of",
           "// freedom with the lower bound 0 and the root of their likelihood equation,",
           "// with its negative log-likelihood; given degrees of freedom and the lower",
           "// bound for them; a given mean and the lower bound for it.",
           "struct ChiSquareMlReference {",
           "  unsigned seed;",
           "  int n;",
           "  double nu, low, nll, scipyNu0, nu0, nll0, givenNu, lowForNu, givenMean, lowForMean;",
           "};",
           f"constexpr double kChiSquareLaw[2] = {{{LAW[0]!r}, {LAW[1]!r}}};",
           "const ChiSquareMlReference kChiSquareMlReferences[] = {"]
    for seed, n, nums in rows:
        out.append(f"    {{{seed}, {n}, " + ", ".join(repr(float(v)) for v in nums) + "},")
    out.append("};")
    write_or_check("chi_square_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
