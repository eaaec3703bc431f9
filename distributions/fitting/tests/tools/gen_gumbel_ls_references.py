#!/usr/bin/env python3
"""Reference for the Gumbel least-squares fit with both parameters fitted:
NumPy's weighted polyfit of the reduced variates u = -ln(-ln p) on x (weights
sqrt(w), so that sum w (u - a x - c)^2 is minimised); Alpha is the slope and
B = -c/Alpha. Printed as C++ initialisers for the test.

    python3 gen_gumbel_ls_references.py          (prints the values)
    python3 gen_gumbel_ls_references.py --check  (compares with the test's values)
"""
import sys

import numpy as np
from scipy import stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import reference_check  # noqa: E402

P = np.array([0.05, 0.2, 0.4, 0.6, 0.8, 0.95])
X = np.array([1.1, 2.3, 2.9, 3.8, 4.6, 6.4])
W = np.array([1.0, 2.0, 1.0, 1.0, 3.0, 1.0])
EXPECTED = (0.7969520863372268, 2.7605776323547735)


def main():
    u = -np.log(-np.log(P))
    a, c = np.polyfit(X, u, 1, w=np.sqrt(W))
    got = (float(a), float(-c / a))
    print("v:", ", ".join(repr(float(v)) for v in stats.norm.ppf(P)))
    print("alpha, b:", repr(got[0]), repr(got[1]))
    if "--check" in sys.argv:
        # A least-squares line through LAPACK: a few units in the last place.
        sys.exit(0 if reference_check.check_values("gen_gumbel_ls_references", EXPECTED, got, rel=1e-13) else 1)


if __name__ == "__main__":
    main()
