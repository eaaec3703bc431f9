#!/usr/bin/env python3
"""References for the Gen-Gamma maximum-likelihood fit on one data set with
counts. SciPy's gengamma (a = Alpha, c = B, loc = Lower-Bound, scale = C)
has the library's density. Printed as initialisers:

  alphaAt          B 1.5, C 2.0 and bound 0 given: the root of
                   psi(Alpha) = B mean ln(x/C) (brentq)
  alpha3, b3, c3   bound 0 given: gengamma.fit of the values repeated by their
                   counts with floc=0, polished by Nelder-Mead
  nll3             the negative log-likelihood there
  alpha4, b4, c4, low4, nll4   all four: Nelder-Mead from the three-parameter
                   fit, the bound in [X1 - 2 (Xn - X1), X1]

    python3 gen_gen_gamma_ml_references.py          (prints the values)
    python3 gen_gen_gamma_ml_references.py --check  (compares with EXPECTED)
"""
import math
import sys

import numpy as np
from scipy import optimize, special, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, reference_check  # noqa: E402

# 30 draws of gengamma(2.0, 2.5, scale=2.0) (numpy default_rng(3)), rounded
# to two decimals, ties as counts.
X = np.array([1.01, 1.27, 1.67, 1.74, 1.8, 1.81, 2.11, 2.12, 2.24, 2.27, 2.29, 2.3, 2.32, 2.47, 2.52, 2.6, 2.63,
              2.67, 2.77, 2.82, 2.87, 2.9, 2.99, 3.14, 3.2, 3.56, 3.99, 4.08])
W = np.array([1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1], dtype=float)
EXPECTED = [1.7912811486805522, 2.278590772194222, 2.511629685241887, 1.9052075064515104, 31.120321457872034,
            127.31260385719563, 0.9875874008807941, 0.056289636754461046, -5.108210364149379, 31.072474055502852]


def nll(a, b, c, low):
    if a <= 0 or b <= 0 or c <= 0 or low >= X[0]:
        return math.inf
    return float(-np.sum(W * stats.gengamma.logpdf(X, a, b, loc=low, scale=c)))


def polish(f, start):
    r = optimize.minimize(lambda p: f(*p), start, method="Nelder-Mead",
                          options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 80000, "maxfev": 160000})
    return [float(v) for v in r.x], float(r.fun)


def main():
    s0 = W.sum()
    m = float(np.sum(W * np.log(X / 2.0)) / s0)
    alpha_at = optimize.brentq(lambda a: special.digamma(a) - 1.5 * m, 1e-6, 1e6, xtol=1e-15)
    rep = np.repeat(X, W.astype(int))
    a, c, _, sc = stats.gengamma.fit(rep, floc=0.0)
    (a3, b3, c3), f3 = polish(lambda p, q, r: nll(p, q, r, 0.0), [a, c, sc])
    lo = X[0] - 2 * (X[-1] - X[0])
    best = None
    for start in ([a3, b3, c3, 0.0], [a3, b3, c3, 0.5]):
        p, f = polish(lambda p, q, r, e: nll(p, q, r, e) if e >= lo else math.inf, start)
        if best is None or f < best[1]:
            best = (p, f)
    (a4, b4, c4, l4), f4 = best
    got = [alpha_at, a3, b3, c3, f3, a4, b4, c4, l4, f4]
    print(", ".join(repr(float(v)) for v in got))
    if "--check" in sys.argv:
        # alphaAt a brentq root, the three-parameter fit optimised, nll3 at
        # its minimum; the four parameters of the full fit lie along a flat
        # valley of the likelihood and move by percents when the last bits
        # change (the tests read only its nll4, an upper bound, to 1e-6):
        # shown, not compared, and nll4 to 1e-5.
        opt = OPTIMISED["rel"]
        rel = [1e-12, opt, opt, opt, 1e-10, None, None, None, None, 1e-5]
        sys.exit(0 if reference_check.check_values("gen_gen_gamma_ml_references", EXPECTED, got, rel=rel,
                                                   floor=OPTIMISED["floor"]) else 1)


if __name__ == "__main__":
    main()
