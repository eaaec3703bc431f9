#!/usr/bin/env python3
"""References for the Rayleigh and Maxwell maximum-likelihood fits with a
lower bound: SciPy's rayleigh and maxwell log-densities (Maxwell scale
Theta/sqrt(2)) maximised over Theta and the bound by Nelder-Mead from
SciPy's own fit, on one data set with counts. Printed as initialisers.

    python3 gen_rayleigh_maxwell_ml_references.py          (prints the values)
    python3 gen_rayleigh_maxwell_ml_references.py --check  (compares with the test's values)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

X = np.array([1.3, 1.7, 2.0, 2.4, 2.5, 3.1, 3.6, 4.4, 5.2])
W = np.array([1, 2, 3, 2, 1, 2, 1, 1, 1], dtype=float)
EXPECTED = {"rayleigh": [1.455248331420498, 0.9109829213870636], "maxwell": [2.031376012084517, 0.42345030502974873]}


def fit(law, to_scale):
    rep = np.repeat(X, W.astype(int))
    loc, scale = law.fit(rep)

    def nll(p):
        theta, low = p
        if theta <= 0 or low >= X[0]:
            return 1e300
        return -np.sum(W * law.logpdf(X, loc=low, scale=to_scale(theta)))

    start = [scale / to_scale(1.0), min(loc, X[0] - 1e-3)]
    res = optimize.minimize(nll, start, method="Nelder-Mead",
                            options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 40000})
    return [float(v) for v in res.x]


def main():
    got = {"rayleigh": fit(stats.rayleigh, lambda t: t),
           "maxwell": fit(stats.maxwell, lambda t: t / math.sqrt(2.0))}
    for k, v in got.items():
        print(k, "theta, low:", repr(v[0]), repr(v[1]))
    if "--check" in sys.argv:
        laws = sorted(got)
        ok = reference_check.check_values("gen_rayleigh_maxwell_ml_references", [v for k in laws for v in EXPECTED[k]],
                                          [v for k in laws for v in got[k]], **OPTIMISED)
        sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
