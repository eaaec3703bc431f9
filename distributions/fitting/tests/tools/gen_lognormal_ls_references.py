#!/usr/bin/env python3
"""Reference for the Lognormal least-squares fit with Sigma and Mu fitted at a
given lower bound: NumPy's weighted polyfit of the standard normal values v on
u = ln(x - Low) (weights sqrt(w), so that sum w (v - a u - c)^2 is minimised);
Sigma = 1/a and Mu = -c/a. Printed as C++ initialisers for the test.

    python3 gen_lognormal_ls_references.py          (prints the values)
    python3 gen_lognormal_ls_references.py --check  (compares with the test's values)
"""
import sys

import numpy as np
from scipy import stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import reference_check  # noqa: E402

P = np.array([0.05, 0.2, 0.4, 0.6, 0.8, 0.95])
X = np.array([1.1, 2.3, 2.9, 3.8, 4.6, 6.4])
W = np.array([1.0, 2.0, 1.0, 1.0, 3.0, 1.0])
LOW = 0.5
EXPECTED = (0.6746535044565025, 0.9082499410280079)


def main():
    v = stats.norm.ppf(P)
    a, c = np.polyfit(np.log(X - LOW), v, 1, w=np.sqrt(W / W.sum()))
    got = (float(1.0 / a), float(-c / a))
    print("v:", ", ".join(repr(float(t)) for t in v))
    print("sigma, mu:", repr(got[0]), repr(got[1]))
    if "--check" in sys.argv:
        # A least-squares line through LAPACK: a few units in the last place.
        sys.exit(0 if reference_check.check_values("gen_lognormal_ls_references", EXPECTED, got, rel=1e-13) else 1)


if __name__ == "__main__":
    main()
