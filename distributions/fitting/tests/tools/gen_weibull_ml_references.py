#!/usr/bin/env python3
"""References for the Weibull maximum-likelihood fit.

Seeded samples of 10, 100 and 10 000 values with counts (samples.py, drawn
alike by the test). Three parameters: SciPy's weibull_min.fit on the values
repeated by their counts, polished by Nelder-Mead on the same likelihood
(the better of the two kept), with its negative log-likelihood. Lower bound
given as 0: weibull_min.fit with floc=0. With Alpha given: the Beta that
minimises the likelihood (minimize_scalar). With the mean given: the Beta
that minimises it at Alpha = Mean/Gamma(1 + 1/Beta), returned as the
standard deviation. With Delta and Beta given: the lower bound that
minimises it (minimize_scalar, bounded below the lowest value). At a given
Beta: Delta in closed form, S0 / sum w x^Beta. With the coefficient of
variation given: at the lower bound 0 the shape of it (brentq) with Delta in
closed form; at a negative lower bound the mean of either sign that
minimises the likelihood, the better of the two.

    python3 gen_weibull_ml_references.py          (rewrites ../data/weibull_ml_references.inc)
    python3 gen_weibull_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, special, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, write_or_check

SETS = ((105, 10), (102, 100), (103, 10000))
LAW = (2.0, 2.0, 1.0)  # Alpha, Beta, Low


def nll(x, w, alpha, beta, low):
    if alpha <= 0 or beta <= 0 or low >= x[0]:
        return math.inf
    return float(-np.sum(w * stats.weibull_min.logpdf(x, beta, loc=low, scale=alpha)))


def bounded(f, lo, hi):
    return optimize.minimize_scalar(f, bounds=(lo, hi), method="bounded", options={"xatol": 1e-13}).x


def main():
    rows = []
    for seed, n in SETS:
        xl, wl = samples.draw(samples.WEIBULL, seed, n, *LAW)
        x, w = np.array(xl), np.array(wl)
        rep = np.repeat(x, w.astype(int))
        c, loc, sc = stats.weibull_min.fit(rep)
        best = (nll(x, w, sc, c, loc), sc, c, loc)
        res = optimize.minimize(lambda p: nll(x, w, p[0], p[1], p[2]), [sc, c, loc], method="Nelder-Mead",
                                options={"xatol": 1e-12, "fatol": 1e-13, "maxiter": 20000, "maxfev": 40000})
        if res.fun < best[0]:
            best = (float(res.fun), *res.x)
        f3, a3, b3, l3 = best
        c0, _, sc0 = stats.weibull_min.fit(rep, floc=0.0)
        f0 = nll(x, w, sc0, c0, 0.0)
        delta_for_beta = math.fsum(w) / math.fsum(wi * xi ** c0 for xi, wi in zip(xl, wl))
        alpha_given = 1.1 * sc0
        beta_for_alpha = optimize.minimize_scalar(lambda b: nll(x, w, alpha_given, b, 0.0),
                                                  bounds=(0.2 * c0, 5 * c0), method="bounded",
                                                  options={"xatol": 1e-13}).x
        mean_given = 1.05 * sc0 * math.gamma(1 + 1 / c0)
        b_m = optimize.minimize_scalar(lambda b: nll(x, w, mean_given / math.gamma(1 + 1 / b), b, 0.0),
                                       bounds=(0.2 * c0, 5 * c0), method="bounded", options={"xatol": 1e-13}).x
        a_m = mean_given / math.gamma(1 + 1 / b_m)
        sd_for_mean = a_m * math.sqrt(math.gamma(1 + 2 / b_m) - math.gamma(1 + 1 / b_m) ** 2)
        delta_given = a3 ** -b3
        lo_lim = x[0] - 2 * (x[-1] - x[0])
        low_for_db = optimize.minimize_scalar(lambda e: nll(x, w, delta_given ** (-1 / b3), b3, e),
                                              bounds=(lo_lim, x[0]), method="bounded",
                                              options={"xatol": 1e-12}).x
        cov_given, low_given = 0.3, -1.0
        beta_v = optimize.brentq(lambda b: math.log1p(cov_given ** 2) - special.gammaln(1 + 2 / b)
                                 + 2 * special.gammaln(1 + 1 / b), 0.05, 100.0, xtol=1e-15, rtol=1e-15)
        xb = math.fsum(wi * xi ** beta_v for xi, wi in zip(xl, wl))
        mean_for_cov0 = (math.fsum(wl) / xb) ** (-1 / beta_v) * math.gamma(1 + 1 / beta_v)

        def alpha_case(b, case):
            g1 = math.gamma(1 + 1 / b)
            c = math.sqrt(math.gamma(1 + 2 / b) / g1 ** 2 - 1)
            if case == 1:
                return low_given * cov_given / (g1 * (c - cov_given))
            return -low_given * cov_given / (g1 * (c + cov_given))

        b1 = bounded(lambda b: nll(x, w, alpha_case(b, 1), b, low_given), beta_v * (1 + 1e-9), 50 * beta_v)
        b2 = bounded(lambda b: nll(x, w, alpha_case(b, 2), b, low_given), 0.05, 50 * beta_v)
        f1 = nll(x, w, alpha_case(b1, 1), b1, low_given)
        f2 = nll(x, w, alpha_case(b2, 2), b2, low_given)
        b, case = (b1, 1) if f1 <= f2 else (b2, 2)
        mean_for_cov = low_given + alpha_case(b, case) * math.gamma(1 + 1 / b)
        rows.append((seed, n, [a3, b3, l3, f3, sc0, c0, f0, delta_for_beta, alpha_given, beta_for_alpha, mean_given,
                               sd_for_mean, delta_given, low_for_db, cov_given, mean_for_cov0, low_given, mean_for_cov]))
    out = ["// Written by tools/gen_weibull_ml_references.py: the seed and size of a",
           "// sample (sample_generator.hpp); Alpha, Beta, Lower-Bound and the negative",
           "// log-likelihood of the three-parameter fit; Alpha, Beta and the negative",
           "// log-likelihood with the lower bound 0; Delta = S0 / sum w x^Beta at that\n// Beta; a given Alpha and the Beta for it;",
           "// a given mean and the standard deviation for it; a given Delta (with the",
           "// three-parameter Beta) and the lower bound for it; a given coefficient of",
           "// variation and the mean for it with the lower bound 0 and with a given",
           "// negative lower bound.",
           "struct WeibullMlReference {",
           "  unsigned seed;",
           "  int n;",
           "  double alpha, beta, low, nll, alpha0, beta0, nll0, deltaForBeta, givenAlpha, betaForAlpha, givenMean, sdForMean,",
           "      givenDelta, lowForDelta, givenCov, meanForCovAtZero, givenLow, meanForCov;",
           "};",
           f"constexpr double kWeibullLaw[3] = {{{LAW[0]!r}, {LAW[1]!r}, {LAW[2]!r}}};",
           "const WeibullMlReference kWeibullMlReferences[] = {"]
    for seed, n, nums in rows:
        out.append(f"    {{{seed}, {n}, " + ", ".join(repr(float(v)) for v in nums) + "},")
    out.append("};")
    write_or_check("weibull_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
