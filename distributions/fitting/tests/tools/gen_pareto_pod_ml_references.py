#!/usr/bin/env python3
"""References for the POD and Gen-Pareto maximum-likelihood fits, one data
set with counts each. SciPy's fisk (c = Beta, loc = Lower-Bound, scale =
Median - Lower-Bound) and genpareto (c = KsiP, loc = Lower-Bound, scale =
Sigma) have the library's laws. Printed as initialisers:

  POD  median0, beta0         fisk.fit of the values repeated by their
                              counts with floc=0, polished by Nelder-Mead
       median3, beta3, low3   the log-density maximised over all three by
                              Nelder-Mead from fisk.fit, the bound below the
                              lowest value
       betaAtMedian           median 2.0 and bound 0 given (minimize_scalar)
  PAR  sigma0, ksi0           genpareto.fit with floc=0, polished alike
       sigma3, ksi3, low3     Nelder-Mead over all three, KsiP > 0
                              (the bound ends at the lowest value: the
                              density falls from the bound)
       sigmaAtKsi             KsiP 0.2 and bound 0 given (minimize_scalar)

    python3 gen_pareto_pod_ml_references.py          (prints the values)
    python3 gen_pareto_pod_ml_references.py --check  (compares with EXPECTED)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

POD_X = np.array([0.7, 1.1, 1.4, 1.6, 1.9, 2.2, 2.6, 3.4, 4.1, 6.3])
POD_W = np.array([1, 2, 2, 3, 2, 2, 1, 1, 1, 1], dtype=float)
PAR_X = np.array([0.35, 0.5, 0.8, 1.1, 1.5, 2.1, 2.9, 4.2, 6.8])
PAR_W = np.array([3, 2, 2, 2, 1, 1, 1, 1, 1], dtype=float)
EXPECTED = [1.8343092691046716, 3.444767068201857, 1.8039699743729758, 2.5228441045791197, 0.44970598132323547,
            3.3656764898661975, 1.5255000268740382, 0.0862434654632962, 0.47051884995098747, 0.9066773163654526,
            0.3499999999999999, 1.3897353895762867]


def pod_nll(m, b, low):
    if b <= 0 or m <= low or low >= POD_X[0]:
        return math.inf
    return float(-np.sum(POD_W * stats.fisk.logpdf(POD_X, b, loc=low, scale=m - low)))


def par_nll(s, k, low):
    if s <= 0 or k <= 0 or low >= PAR_X[0]:
        return math.inf
    return float(-np.sum(PAR_W * stats.genpareto.logpdf(PAR_X, k, loc=low, scale=s)))


def polish(f, start, lo_lim):
    r = optimize.minimize(lambda p: f(*p) if p[2] >= lo_lim else math.inf, start, method="Nelder-Mead",
                          options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 40000, "maxfev": 80000})
    return [float(v) for v in r.x], float(r.fun)


def polish2(f, start):
    r = optimize.minimize(lambda p: f(*p), start, method="Nelder-Mead",
                          options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 40000, "maxfev": 80000})
    return [float(v) for v in r.x]


def main():
    rep = np.repeat(POD_X, POD_W.astype(int))
    c0, _, sc0 = stats.fisk.fit(rep, floc=0.0)
    sc0, c0 = polish2(lambda m, b: pod_nll(m, b, 0.0), [sc0, c0])
    c, loc, sc = stats.fisk.fit(rep)
    lo = POD_X[0] - 2 * (POD_X[-1] - POD_X[0])
    (m3, b3, l3), f3 = polish(pod_nll, [loc + sc, c, min(max(loc, lo), POD_X[0] - 1e-3)], lo)
    b_m = optimize.minimize_scalar(lambda b: pod_nll(2.0, b, 0.0), bounds=(1e-3, 1000), method="bounded",
                                   options={"xatol": 1e-13}).x
    rep = np.repeat(PAR_X, PAR_W.astype(int))
    k0, _, s0 = stats.genpareto.fit(rep, floc=0.0)
    s0, k0 = polish2(lambda a, b: par_nll(a, b, 0.0), [s0, k0])
    k, loc, s = stats.genpareto.fit(rep)
    lo = PAR_X[0] - 2 * (PAR_X[-1] - PAR_X[0])
    (s3, k3, pl3), g3 = polish(lambda a, b, e: par_nll(a, b, e), [s, max(k, 0.05), min(max(loc, lo), PAR_X[0] - 1e-3)],
                               lo)
    l_sk = optimize.minimize_scalar(lambda a: par_nll(a, 0.2, 0.0), bounds=(1e-3, 100), method="bounded",
                                    options={"xatol": 1e-13}).x
    got = [sc0, c0, m3, b3, l3, b_m, s0, k0, s3, k3, pl3, l_sk]
    print(", ".join(repr(float(v)) for v in got))
    print("nll3 pod", f3, "par", g3)
    if "--check" in sys.argv:
        # Optimised fits: the optimisers' tolerance of last bits (reference_output.py).
        sys.exit(0 if reference_check.check_values("gen_pareto_pod_ml_references", EXPECTED, got, **OPTIMISED) else 1)


if __name__ == "__main__":
    main()
