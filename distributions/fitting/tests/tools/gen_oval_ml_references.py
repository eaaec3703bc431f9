#!/usr/bin/env python3
"""References for the Oval maximum-likelihood fit: SciPy's semicircular
log-density (location Mean, scale Scale) maximised by Nelder-Mead over both
parameters, and over the Scale alone at the given Mean 2.8 (bounded
minimize_scalar). Printed as initialisers.

    python3 gen_oval_ml_references.py          (prints the values)
    python3 gen_oval_ml_references.py --check  (compares with the test's values)
"""
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

X = np.array([1.2, 1.9, 2.3, 2.6, 3.0, 3.3, 3.9, 4.4])
W = np.array([1, 2, 2, 3, 2, 1, 1, 1], dtype=float)
EXPECTED = [2.7923718479939783, 1.736725333242752, 1.7363335839222098]


def nll(p):
    m, s = p
    if s <= 0 or np.any(np.abs((X - m) / s) >= 1):
        return 1e300
    return -np.sum(W * stats.semicircular.logpdf(X, loc=m, scale=s))


def main():
    r = optimize.minimize(nll, [2.8, 2.0], method="Nelder-Mead",
                          options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 40000})
    r2 = optimize.minimize_scalar(lambda s: nll([2.8, s]), bounds=(1.6000001, 10), method="bounded",
                                  options={"xatol": 1e-12})
    got = [float(r.x[0]), float(r.x[1]), float(r2.x)]
    print(", ".join(repr(v) for v in got))
    if "--check" in sys.argv:
        # Optimised fits: the optimisers' tolerance of last bits (reference_output.py).
        sys.exit(0 if reference_check.check_values("gen_oval_ml_references", EXPECTED, got, **OPTIMISED) else 1)


if __name__ == "__main__":
    main()
