#!/usr/bin/env python3
"""Maximum-likelihood reference fits for the distribution fitting tests.

Fits a fixed sample with SciPy and writes data/fit_references.inc, which the
tests include. Run with a Python that has SciPy:
    python3 gen_fit_references.py        (rewrites the file)
    python3 gen_fit_references.py --check (compares without writing)
Parameters are written in the library's forms: Gumbel alpha = 1/scale,
b = loc; Weibull Alpha-B-Low alpha = scale, beta = shape; Gamma K-Lambda-Low
k = shape, lambda = 1/scale; every lower bound fixed at 0.
"""
import os
import sys

from scipy import optimize, stats

SAMPLE = [0.83, 1.12, 1.47, 1.71, 1.95, 2.24, 2.38, 2.91, 3.05, 3.62, 4.18, 4.77, 5.40, 6.93, 8.15]


def tight(fun, guess):
    # SciPy's own fit stops at its default tolerance; polish it so that the
    # reference is good to far more digits than the tests ask for.
    res = optimize.minimize(fun, guess, method="Nelder-Mead",
                            options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 20000, "maxfev": 40000})
    return res.x


def main():
    loc, scale = stats.gumbel_r.fit(SAMPLE)
    loc, scale = tight(lambda p: -stats.gumbel_r.logpdf(SAMPLE, p[0], abs(p[1])).sum(), [loc, scale])
    gumbel = (1.0 / abs(scale), loc)
    c, _, scale = stats.weibull_min.fit(SAMPLE, floc=0)
    c, scale = tight(lambda p: -stats.weibull_min.logpdf(SAMPLE, abs(p[0]), 0, abs(p[1])).sum(), [c, scale])
    weibull = (abs(scale), abs(c))
    a, _, scale = stats.gamma.fit(SAMPLE, floc=0)
    a, scale = tight(lambda p: -stats.gamma.logpdf(SAMPLE, abs(p[0]), 0, abs(p[1])).sum(), [a, scale])
    gamma = (abs(a), 1.0 / abs(scale))
    lines = ["// Written by gen_fit_references.py (SciPy maximum-likelihood fits); do not edit.",
             "inline constexpr double kFitSample[] = {" + ", ".join(repr(x) for x in SAMPLE) + "};",
             "inline constexpr double kGumbelAlphaB[] = {%.17g, %.17g};" % gumbel,
             "inline constexpr double kWeibullAlphaBeta[] = {%.17g, %.17g};" % weibull,
             "inline constexpr double kGammaKLambda[] = {%.17g, %.17g};" % gamma]
    text = "\n".join(lines) + "\n"
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "fit_references.inc")
    if "--check" in sys.argv:
        with open(path) as f:
            old = f.read()
        # Compare numbers loosely: the polish may differ in the last digits.
        ok = old.splitlines()[:2] == text.splitlines()[:2]
        for a_line, b_line in zip(old.splitlines()[2:], text.splitlines()[2:]):
            va = [float(t) for t in a_line.split("{")[1].rstrip("};").split(",")]
            vb = [float(t) for t in b_line.split("{")[1].rstrip("};").split(",")]
            ok = ok and all(abs(p - q) <= 1e-9 * abs(q) for p, q in zip(va, vb))
        print("agrees" if ok else "differs")
        return 0 if ok else 1
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
