#!/usr/bin/python3
"""SciPy's counterparts of the maximum-likelihood benchmark
(likelihood_fit_bench.cpp): the same seeded samples of 10 000 observations
(drawn by the tests' tools/samples.py as sample_generator.hpp draws them),
each counted once, fitted by SciPy's fit with the lower bound fixed or free
as the benchmark's case says. Prints the time per fit in milliseconds (best
of five runs) and the fitted parameters in the benchmark's input sequence,
to be read beside the benchmark's times from the same machine:
    /usr/bin/python3 scipy_likelihood_fit_speed.py
"""
import os
import sys
import time

import numpy as np
from scipy import stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import samples  # noqa: E402

SEED = 20261214
N = 10000


def weibull(x, floc):
    c, loc, scale = stats.weibull_min.fit(x, **floc)
    return scale, c, loc  # Alpha, Beta, Lower-Bound


def gamma(x, floc):
    k, loc, scale = stats.gamma.fit(x, **floc)
    return k, 1.0 / scale, loc  # K, Lambda, Lower-Bound


def lognormal(x, floc):
    s, loc, scale = stats.lognorm.fit(x, **floc)
    return s, np.log(scale), loc  # Sigma, Mu, Lower-Bound


def gumbel(x, floc):
    loc, scale = stats.gumbel_r.fit(x)
    return 1.0 / scale, loc  # Alpha, B


def normal(x, floc):
    return stats.norm.fit(x)  # Mean, StD


# name, law and its parameters (samples.py), SciPy's fit, lower bound fixed at 0
CASES = [
    ("Weibull/Alp-Beta-Low/Low=0", samples.WEIBULL, (2.0, 1.5, 0.0), weibull, True),
    ("Weibull/Alp-Beta-Low/Low fitted", samples.WEIBULL, (2.0, 1.5, 1.0), weibull, False),
    ("Gamma/K-Lambda-Low/Low=0", samples.GAMMA, (3.0, 1.5, 0.0), gamma, True),
    ("Gamma/K-Lambda-Low/Low fitted", samples.GAMMA, (3.0, 1.5, 1.0), gamma, False),
    ("Lognormal/Sigma-Mu-Low/Low=0", samples.LOGNORMAL, (0.5, 1.0, 0.0), lognormal, True),
    ("Gumbel/Alpha-B", samples.LOGNORMAL, (0.25, 1.0, 0.0), gumbel, False),
    ("Normal/Mean-StD", samples.LOGNORMAL, (0.25, 1.0, 0.0), normal, False),
]


def main():
    for name, law, params, fit, fixed in CASES:
        xs, _ = samples.draw(law, SEED, N, *params)
        x = np.array(xs)
        floc = {"floc": 0.0} if fixed else {}
        best = float("inf")
        for _ in range(5):
            t0 = time.perf_counter()
            p = fit(x, floc)
            best = min(best, time.perf_counter() - t0)
        shown = " ".join("p%d=%.6g" % (i + 1, v) for i, v in enumerate(p))
        print("MaximumLikelihood/%-34s %10.3f ms  %s" % (name, 1000.0 * best, shown))


if __name__ == "__main__":
    main()
