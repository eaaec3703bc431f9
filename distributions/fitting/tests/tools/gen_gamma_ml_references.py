#!/usr/bin/env python3
"""References for the Gamma maximum-likelihood fit.

Seeded samples of 10, 100 and 10 000 values with counts (samples.py, drawn
alike by the test). Three parameters: SciPy's gamma.fit on the values
repeated by their counts, polished by Nelder-Mead on the same likelihood
(the better of the two kept), with its negative log-likelihood. Lower bound
given as 0: gamma.fit with floc=0. At a given K: Lambda = K S0 / S1 in
closed form. With Lambda given: the K that minimises the likelihood
(minimize_scalar). With the mean given: the K that minimises it at
Lambda = K / Mean, returned as the standard deviation. With the mean and
the standard deviation given: the lower bound that minimises it
(minimize_scalar, bounded below the lowest value). With the coefficient of
variation and a negative lower bound given: the mean of either sign that
minimises it, the better of the two.

    python3 gen_gamma_ml_references.py          (rewrites ../data/gamma_ml_references.inc)
    python3 gen_gamma_ml_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import samples
from reference_output import OPTIMISED, write_or_check

SETS = ((205, 10), (211, 100), (212, 10000))
LAW = (3.0, 1.5, 2.0)  # integer K, scale, Low


def nll(x, w, k, lam, low):
    if k <= 0 or lam <= 0 or low >= x[0]:
        return math.inf
    return float(-np.sum(w * stats.gamma.logpdf(x, k, loc=low, scale=1 / lam)))


def main():
    rows = []
    for seed, n in SETS:
        xl, wl = samples.draw(samples.GAMMA, seed, n, *LAW)
        x, w = np.array(xl), np.array(wl)
        rep = np.repeat(x, w.astype(int))
        a, loc, sc = stats.gamma.fit(rep)
        best = (nll(x, w, a, 1 / sc, loc), a, 1 / sc, loc)
        res = optimize.minimize(lambda p: nll(x, w, p[0], p[1], p[2]), [a, 1 / sc, loc], method="Nelder-Mead",
                                options={"xatol": 1e-12, "fatol": 1e-13, "maxiter": 20000, "maxfev": 40000})
        if res.fun < best[0]:
            best = (float(res.fun), *res.x)
        f3, k3, l3, low3 = best
        a0, _, sc0 = stats.gamma.fit(rep, floc=0.0)
        k0, lam0 = a0, 1 / sc0
        f0 = nll(x, w, k0, lam0, 0.0)
        k_given = 1.2 * k0
        lam_for_k = k_given * math.fsum(wl) / math.fsum(wi * xi for xi, wi in zip(xl, wl))
        lam_given = 1.1 * lam0
        k_for_lam = optimize.minimize_scalar(lambda k: nll(x, w, k, lam_given, 0.0), bounds=(0.1 * k0, 10 * k0),
                                             method="bounded", options={"xatol": 1e-13}).x
        mean_given = 1.05 * k0 / lam0
        k_m = optimize.minimize_scalar(lambda k: nll(x, w, k, k / mean_given, 0.0), bounds=(0.1 * k0, 10 * k0),
                                       method="bounded", options={"xatol": 1e-13}).x
        sd_for_mean = math.sqrt(k_m) / (k_m / mean_given)
        mean3 = low3 + k3 / l3
        sd3 = 1.05 * math.sqrt(k3) / l3
        lo_lim = x[0] - 2 * (x[-1] - x[0])
        low_for_ms = optimize.minimize_scalar(
            lambda e: nll(x, w, ((mean3 - e) / sd3) ** 2, (mean3 - e) / sd3 ** 2, e) if e < mean3 else math.inf,
            bounds=(lo_lim, x[0]), method="bounded", options={"xatol": 1e-12}).x
        cov_given, low_given = 0.3, -1.0
        c = 1 / cov_given ** 2

        def lam_case(k, case):
            if case == 1:
                return (math.sqrt(k) - k * cov_given) / (cov_given * low_given)
            return (math.sqrt(k) + k * cov_given) / (cov_given * -low_given)

        k1 = optimize.minimize_scalar(lambda k: nll(x, w, k, lam_case(k, 1), low_given), bounds=(c * (1 + 1e-9), 100 * c),
                                      method="bounded", options={"xatol": 1e-13}).x
        k2 = optimize.minimize_scalar(lambda k: nll(x, w, k, lam_case(k, 2), low_given), bounds=(1e-3, 100 * c),
                                      method="bounded", options={"xatol": 1e-13}).x
        f1 = nll(x, w, k1, lam_case(k1, 1), low_given)
        f2 = nll(x, w, k2, lam_case(k2, 2), low_given)
        k, case = (k1, 1) if f1 <= f2 else (k2, 2)
        mean_for_cov = low_given + k / lam_case(k, case)
        rows.append((seed, n, [k3, l3, low3, f3, k0, lam0, f0, k_given, lam_for_k, lam_given, k_for_lam,
                               mean_given, sd_for_mean, mean3, sd3, low_for_ms, cov_given, low_given, mean_for_cov]))
    out = ["// Written by tools/gen_gamma_ml_references.py: the seed and size of a",
           "// sample (sample_generator.hpp); K, Lambda, Lower-Bound and the negative",
           "// log-likelihood of the three-parameter fit; K, Lambda and the negative",
           "// log-likelihood with the lower bound 0; a given K and the Lambda for it;",
           "// a given Lambda and the K for it; a given mean and the standard deviation",
           "// for it; a given mean and standard deviation and the lower bound for them;",
           "// a given coefficient of variation and negative lower bound and the mean",
           "// for them.",
           "struct GammaMlReference {",
           "  unsigned seed;",
           "  int n;",
           "  double k, lambda, low, nll, k0, lambda0, nll0, givenK, lambdaForK, givenLambda, kForLambda, givenMean,",
           "      sdForMean, givenMeanForLow, givenSdForLow, lowForMeanSd, givenCov, givenLow, meanForCov;",
           "};",
           f"constexpr double kGammaLaw[3] = {{{LAW[0]!r}, {LAW[1]!r}, {LAW[2]!r}}};",
           "const GammaMlReference kGammaMlReferences[] = {"]
    for seed, n, nums in rows:
        out.append(f"    {{{seed}, {n}, " + ", ".join(repr(float(v)) for v in nums) + "},")
    out.append("};")
    write_or_check("gamma_ml_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
