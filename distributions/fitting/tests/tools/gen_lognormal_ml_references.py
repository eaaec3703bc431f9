#!/usr/bin/env python3
"""References for the Lognormal maximum-likelihood fit.

Seeded samples of 10, 100 and 10 000 values with counts (samples.py, drawn
alike by the test). Three parameters: SciPy's lognorm.fit on the values
repeated by their counts, polished by Nelder-Mead on the same likelihood
(the better of the two kept), with its negative log-likelihood. Lower bound
given as 0: lognorm.fit with floc=0. At a given Sigma: Mu, the weighted mean
of ln x. With the mean given: the Sigma that minimises the likelihood at
Mu = ln Mean - Sigma^2/2 (minimize_scalar), returned as the standard
deviation; with the standard deviation given, likewise returned as the mean.
With the mean and the standard deviation given: the lower bound that
minimises it (minimize_scalar, bounded below the lowest value). With the
coefficient of variation and a negative lower bound given: the mean of
either sign that minimises it, the better of the two.

    python3 gen_lognormal_ml_references.py          (rewrites ../data/lognormal_ml_references.inc)
    python3 gen_lognormal_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, write_or_check

SETS = ((301, 10), (311, 100), (312, 10000))
LAW = (0.5, 1.0, 2.0)  # Sigma, Mu, Low


def nll(x, w, sigma, mu, low):
    if not sigma > 0 or low >= x[0] or not math.isfinite(mu):
        return math.inf
    return float(-np.sum(w * stats.lognorm.logpdf(x, sigma, loc=low, scale=math.exp(mu))))


def bounded(f, lo, hi, tol=1e-13):
    return optimize.minimize_scalar(f, bounds=(lo, hi), method="bounded", options={"xatol": tol}).x


def main():
    rows = []
    for seed, n in SETS:
        xl, wl = samples.draw(samples.LOGNORMAL, seed, n, *LAW)
        x, w = np.array(xl), np.array(wl)
        rep = np.repeat(x, w.astype(int))
        s, loc, sc = stats.lognorm.fit(rep)
        best = (nll(x, w, s, math.log(sc), loc), s, math.log(sc), loc)
        res = optimize.minimize(lambda p: nll(x, w, p[0], p[1], p[2]), [s, math.log(sc), loc],
                                method="Nelder-Mead",
                                options={"xatol": 1e-12, "fatol": 1e-13, "maxiter": 20000, "maxfev": 40000})
        if res.fun < best[0]:
            best = (float(res.fun), *res.x)
        f3, s3, m3, low3 = best
        s0, _, sc0 = stats.lognorm.fit(rep, floc=0.0)
        mu0 = math.log(sc0)
        f0 = nll(x, w, s0, mu0, 0.0)
        sigma_given = 1.2 * s0
        mu_for_sigma = math.fsum(wi * math.log(xi) for xi, wi in zip(xl, wl)) / math.fsum(wl)
        mean0 = math.exp(mu0 + s0 ** 2 / 2)
        sd0 = mean0 * math.sqrt(math.expm1(s0 ** 2))
        mean_given = 1.05 * mean0
        sg = bounded(lambda t: nll(x, w, t, math.log(mean_given) - t * t / 2, 0.0), 0.1 * s0, 10 * s0)
        sd_for_mean = mean_given * math.sqrt(math.expm1(sg * sg))
        sd_given = 1.1 * sd0
        sg = bounded(lambda t: nll(x, w, t, math.log(sd_given) - t * t / 2 - 0.5 * math.log(math.expm1(t * t)), 0.0),
                     0.1 * s0, 10 * s0)
        mean_for_sd = sd_given / math.sqrt(math.expm1(sg * sg))
        mean3 = low3 + math.exp(m3 + s3 ** 2 / 2)
        sd3 = 1.05 * math.exp(m3 + s3 ** 2 / 2) * math.sqrt(math.expm1(s3 ** 2))
        lo_lim = x[0] - 2 * (x[-1] - x[0])

        def nll_ms(e):
            if e >= mean3:
                return math.inf
            t = math.sqrt(math.log1p((sd3 / (mean3 - e)) ** 2))
            return nll(x, w, t, math.log(mean3 - e) - t * t / 2, e)

        low_for_ms = bounded(nll_ms, lo_lim, x[0], 1e-12)
        cov_given, low_given = 0.3, -1.0
        sv = math.sqrt(math.log1p(cov_given ** 2))

        def mu_case(t, case):
            c = math.sqrt(math.expm1(t * t))
            a = low_given * cov_given / (c - cov_given) if case == 1 else -low_given * cov_given / (c + cov_given)
            return math.log(a) - t * t / 2 if a > 0 else math.nan

        t1 = bounded(lambda t: nll(x, w, t, mu_case(t, 1), low_given), 1e-6, sv * (1 - 1e-12))
        t2 = bounded(lambda t: nll(x, w, t, mu_case(t, 2), low_given), 1e-6, 10.0)
        f1 = nll(x, w, t1, mu_case(t1, 1), low_given)
        f2 = nll(x, w, t2, mu_case(t2, 2), low_given)
        t, case = (t1, 1) if f1 <= f2 else (t2, 2)
        mean_for_cov = low_given + math.exp(mu_case(t, case) + t * t / 2)
        rows.append((seed, n, [s3, m3, low3, f3, s0, mu0, f0, sigma_given, mu_for_sigma, mean_given, sd_for_mean,
                               sd_given, mean_for_sd, mean3, sd3, low_for_ms, cov_given, low_given,
                               mean_for_cov]))
    out = ["// Written by tools/gen_lognormal_ml_references.py: the seed and size of a",
           "// sample (sample_generator.hpp); Sigma, Mu, Lower-Bound and the negative",
           "// log-likelihood of the three-parameter fit; Sigma, Mu and the negative",
           "// log-likelihood with the lower bound 0; a given Sigma and the Mu for it;",
           "// a given mean and the standard deviation for it; a given standard",
           "// deviation and the mean for it; a given mean and standard deviation and",
           "// the lower bound for them; a given coefficient of variation and lower",
           "// bound and the mean for them.",
           "struct LognormalMlReference {",
           "  unsigned seed;",
           "  int n;",
           "  double sigma, mu, low, nll, sigma0, mu0, nll0, givenSigma, muForSigma, givenMean, sdForMean, givenSd,",
           "      meanForSd, givenMeanForLow, givenSdForLow, lowForMeanSd, givenCov, givenLow, meanForCov;",
           "};",
           f"constexpr double kLognormalLaw[3] = {{{LAW[0]!r}, {LAW[1]!r}, {LAW[2]!r}}};",
           "const LognormalMlReference kLognormalMlReferences[] = {"]
    for seed, n, nums in rows:
        out.append(f"    {{{seed}, {n}, " + ", ".join(repr(float(v)) for v in nums) + "},")
    out.append("};")
    write_or_check("lognormal_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
