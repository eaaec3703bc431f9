#!/usr/bin/python3
"""Maximum-likelihood Weibull parameters of the observations that
fitted_variables_test.cpp fits through the model store (two-parameter
Weibull, lower bound fixed at 0, each value counted as often as its weight
says). The shape solves the likelihood equation by brentq to full precision,
the scale follows from it; both are checked against SciPy's weibull_min.fit
on the repeated data (near it, and no better in likelihood). Writes ../data/fitted_variable_references.inc:
    /usr/bin/python3 gen_fitted_variable_references.py
"""
import os

import numpy as np
from scipy import optimize, stats

# Unsorted, as a user types them; the counts belong to the values.
VALUES = [3.1, 0.9, 2.2, 4.6, 1.7, 2.9, 0.4, 3.8, 2.5, 1.2, 5.3, 2.0]
COUNTS = [2, 1, 3, 1, 2, 2, 1, 1, 3, 2, 1, 2]


def shape_score(b, x, w):
    lx = np.log(x)
    xb = x ** b
    return np.sum(w * xb * lx) / np.sum(w * xb) - 1.0 / b - np.sum(w * lx) / np.sum(w)


def main():
    x = np.array(VALUES)
    w = np.array(COUNTS, dtype=float)
    beta = optimize.brentq(shape_score, 0.1, 20.0, args=(x, w), xtol=1e-15, rtol=4 * np.finfo(float).eps)
    alpha = (np.sum(w * x ** beta) / np.sum(w)) ** (1.0 / beta)
    # SciPy's fit stops at its optimiser's tolerance: near the root, and no
    # better in likelihood.
    data = np.repeat(x, COUNTS)
    c, _, scale = stats.weibull_min.fit(data, floc=0)
    assert abs(c - beta) < 1e-4 * beta and abs(scale - alpha) < 1e-4 * alpha, (c, beta, scale, alpha)
    nll = -np.sum(stats.weibull_min.logpdf(data, beta, scale=alpha))
    assert nll <= -np.sum(stats.weibull_min.logpdf(data, c, scale=scale)) + 1e-12 * abs(nll)
    lines = [
        "// Written by tools/gen_fitted_variable_references.py (SciPy); do not edit.",
        "const std::vector<double> kWeibullValues = {" + ", ".join(repr(v) for v in VALUES) + "};",
        "const std::vector<double> kWeibullCounts = {" + ", ".join(repr(float(v)) for v in COUNTS) + "};",
        "// Alpha, Beta of the maximum-likelihood fit with the lower bound at 0.",
        "constexpr double kWeibullAlpha = %r;" % float(alpha),
        "constexpr double kWeibullBeta = %r;" % float(beta),
    ]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fitted_variable_references.inc")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
