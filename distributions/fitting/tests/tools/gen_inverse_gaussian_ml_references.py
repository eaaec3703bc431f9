#!/usr/bin/env python3
"""References for the Inverse Gaussian maximum-likelihood fit on one data
set with counts. SciPy's invgauss with mu = Ksi/Lambda, scale = Lambda,
loc = Lower-Bound has the library's density. Printed as initialisers:

  ksi0, lambda0      invgauss.fit of the values repeated by their counts with
                     floc=0 (Ksi = mu scale, Lambda = scale)
  ksi3, lambda3, low3   the log-density maximised over all three by
                     Nelder-Mead from invgauss.fit without floc, the bound
                     kept below the lowest value
  meanForSd          Mean-StD-Low, Stand-Dev 0.5 and bound 0 given: the mean
                     that maximises it (bounded minimize_scalar)
  meanForCov         Mean-CoV-Low, Coef-of-Var 0.4 and bound -1.0 given: the
                     mean of either sign that maximises it, the better kept
  lowForMeanSd       Mean 1.4 and Stand-Dev 0.7 given: the lower bound that
                     maximises it, in [X1 - 2 (Xn - X1), X1]
  negativeMeanForCov the data moved 4 down, Coef-of-Var 0.4 and bound -5
                     given: as meanForCov (the negative mean wins)

    python3 gen_inverse_gaussian_ml_references.py          (prints the values)
    python3 gen_inverse_gaussian_ml_references.py --check  (compares with EXPECTED)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

X = np.array([0.62, 0.81, 0.95, 1.1, 1.3, 1.55, 1.9, 2.4, 3.3])
W = np.array([1, 2, 3, 2, 2, 1, 1, 1, 1], dtype=float)
EXPECTED = [1.36, 6.382105235711445, 0.9144301608914005, 1.4418093205051938, 0.4455698354494374,
            1.2683170086750097, 1.3690931202767507, 0.4022829956132952, -2.367601400059169]


def nll(ksi, lam, low):
    if ksi <= 0 or lam <= 0 or low >= X[0]:
        return math.inf
    return float(-np.sum(W * stats.invgauss.logpdf(X, ksi / lam, loc=low, scale=lam)))


def bounded(f, a, b):
    return float(optimize.minimize_scalar(f, bounds=(a, b), method="bounded", options={"xatol": 1e-13}).x)


def main():
    rep = np.repeat(X, W.astype(int))
    mu, _, sc = stats.invgauss.fit(rep, floc=0.0)
    ksi0, lam0 = mu * sc, sc
    mu3, loc3, sc3 = stats.invgauss.fit(rep)
    lo_lim = X[0] - 2 * (X[-1] - X[0])
    start = [mu3 * sc3, sc3, min(max(loc3, lo_lim), X[0] - 1e-3)]
    best = None
    for s in (start, [ksi0, lam0, -0.1]):
        r = optimize.minimize(lambda p: nll(*p) if p[2] >= lo_lim else math.inf, s, method="Nelder-Mead",
                              options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 40000, "maxfev": 80000})
        if best is None or r.fun < best.fun:
            best = r
    ksi3, lam3, low3 = (float(v) for v in best.x)
    sd = 0.5
    ksi_sd = bounded(lambda k: nll(k, k ** 3 / sd ** 2, 0.0), 0.05, 20.0)
    cov, low_c = 0.4, -1.0

    def lam_cov(k):
        return k ** 3 / (cov * (low_c + k)) ** 2

    k1 = bounded(lambda k: nll(k, lam_cov(k), low_c), 1.0 + 1e-9, 50.0)
    k2 = bounded(lambda k: nll(k, lam_cov(k), low_c), 1e-6, 1.0 - 1e-9)
    k_cov = k1 if nll(k1, lam_cov(k1), low_c) <= nll(k2, lam_cov(k2), low_c) else k2
    # The same data moved 4 down, bound -5: the negative mean wins.
    xn = X - 4.0

    def nll_n(ksi, lam, low):
        if ksi <= 0 or lam <= 0 or low >= xn[0]:
            return math.inf
        return float(-np.sum(W * stats.invgauss.logpdf(xn, ksi / lam, loc=low, scale=lam)))

    def lam_n(k):
        return k ** 3 / (cov * (-5.0 + k)) ** 2

    n1 = bounded(lambda k: nll_n(k, lam_n(k), -5.0), 5.0 + 1e-9, 200.0)
    n2 = bounded(lambda k: nll_n(k, lam_n(k), -5.0), 1e-6, 5.0 - 1e-9)
    f1, f2 = nll_n(n1, lam_n(n1), -5.0), nll_n(n2, lam_n(n2), -5.0)
    print("negative-mean case nll", f1, f2)
    k_neg = n1 if f1 <= f2 else n2
    mean_g, sd_g = 1.4, 0.7
    low_ms = bounded(lambda e: nll(mean_g - e, (mean_g - e) ** 3 / sd_g ** 2, e), lo_lim, X[0] - 1e-12)
    got = [ksi0, lam0, ksi3, lam3, low3, ksi_sd, low_c + k_cov, low_ms, -5.0 + k_neg]
    print(", ".join(repr(float(v)) for v in got))
    print("nll3", repr(float(best.fun)), "case nll", nll(k1, lam_cov(k1), low_c), nll(k2, lam_cov(k2), low_c))
    if "--check" in sys.argv:
        # Optimised fits: the optimisers' tolerance of last bits (reference_output.py).
        sys.exit(0 if reference_check.check_values("gen_inverse_gaussian_ml_references", EXPECTED, got, **OPTIMISED) else 1)


if __name__ == "__main__":
    main()
