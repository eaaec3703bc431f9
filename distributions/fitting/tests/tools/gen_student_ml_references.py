#!/usr/bin/env python3
"""References for the Student-t maximum-likelihood fit (DoF-Mean, no scale):
SciPy's t.fit with the scale fixed at 1 on data repeated by their counts,
polished by Nelder-Mead on the weighted negative log-likelihood; and, at a
given 4 degrees of freedom, the mean by brentq on its likelihood equation.
Printed as initialisers.

    python3 gen_student_ml_references.py          (prints the values)
    python3 gen_student_ml_references.py --check  (compares with the test's values)
"""
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

X = np.array([-1.9, -0.7, -0.2, 0.1, 0.4, 0.8, 1.3, 2.2, 3.9])
W = np.array([1, 2, 3, 2, 3, 2, 1, 1, 1], dtype=float)
EXPECTED = [3.865957879497083, 0.2488334411628344, 0.25046929125051054]


def main():
    rep = np.repeat(X, W.astype(int))
    df, loc, _ = stats.t.fit(rep, fscale=1.0)
    res = optimize.minimize(lambda p: -np.sum(W * stats.t.logpdf(X, p[0], loc=p[1])) if p[0] > 0 else 1e300,
                            [df, loc], method="Nelder-Mead", options={"xatol": 1e-12, "fatol": 1e-14, "maxiter": 40000})
    nu = 4.0
    mu4 = optimize.brentq(lambda m: np.sum(W * (m - X) / (1 + (X - m) ** 2 / nu)), -5, 5, xtol=1e-15)
    got = [float(res.x[0]), float(res.x[1]), float(mu4)]
    print("nu, mean, mean at 4:", ", ".join(repr(v) for v in got))
    if "--check" in sys.argv:
        # nu and the mean optimised (reference_output.py), the mean at 4 a
        # brentq root at 1e-15.
        rel = [OPTIMISED["rel"], OPTIMISED["rel"], 1e-12]
        sys.exit(0 if reference_check.check_values("gen_student_ml_references", EXPECTED, got, rel=rel,
                                                   floor=OPTIMISED["floor"]) else 1)


if __name__ == "__main__":
    main()
