#!/usr/bin/python3
"""SciPy's vectorised counterparts of the transformation benchmark
(transform_bench.cpp): V -> Z as dist.ppf(ndtr(v)) and Z -> V as
ndtri(dist.cdf(z)) over arrays of a million values, with the same parameter
sets and the same sweep of V in [-6, 6]. Prints million calls per second per
distribution, to be read beside the benchmark's items_per_second in the same
run on the same machine (names given on the command line limit the run to
those distributions):
    /usr/bin/python3 scipy_transform_speed.py [Beta Student-t ...]
"""
import math
import sys
import time

import numpy as np
from scipy import special, stats

N = 1_000_000
V = -6.0 + 12.0 * (np.arange(N) % 64) / 63.0

DISTS = {
    "Beta": stats.beta(2.0, 3.0, loc=1.0, scale=3.0),
    "Binomial": stats.binom(100, 0.3),
    "Burr": stats.burr12(2.0, 1.7, loc=1.0, scale=2.0),
    "Chi-square": stats.chi2(4.5, loc=1.0),
    "Exponential": stats.expon(loc=2.0, scale=2.0),
    "Gamma": stats.gamma(2.5, loc=-1.0, scale=1 / 0.7),
    "Gen-Gamma": stats.gengamma(2.0, 1.5, scale=1.5),
    "Gumbel": stats.gumbel_r(loc=2.0, scale=1 / 1.3),
    "Inv-Gauss": stats.invgauss(2.0 / 3.0, loc=0.5, scale=3.0),
    "Lognormal": stats.lognorm(0.4, loc=2.0, scale=math.e),
    "Maxwell": stats.maxwell(loc=1.0, scale=1.5 / math.sqrt(2)),
    "Normal": stats.norm(3.0, 2.0),
    "Onesi-Normal": stats.halfnorm(loc=1.0, scale=1.5),
    "Gen-Pareto": stats.genpareto(0.3, loc=1.0, scale=1.5),
    "Poisson": stats.poisson(50.0),
    "Rayleigh": stats.rayleigh(loc=1.0, scale=1.5),
    "Student-t": stats.t(3.0, loc=5.0),
    "Triangle": stats.triang(1.0 / 3.0, loc=0.0, scale=3.0),
    "Trunc-Normal": stats.truncnorm(-1.0, 1.5, loc=1.0, scale=2.0),
    "Uniform": stats.uniform(-1.0, 4.0),
    "Weibull": stats.weibull_min(1.7, loc=1.0, scale=0.8 ** (-1 / 1.7)),
}


def rate(f):
    best = math.inf
    for _ in range(3):
        # Processor time, as the benchmark's items_per_second counts it, so
        # that the two stay comparable on a loaded machine.
        t0 = time.process_time()
        f()
        best = min(best, time.process_time() - t0)
    return N / best / 1e6


print("%-14s %10s %10s" % ("distribution", "VtoZ M/s", "ZtoV M/s"))
for name, d in DISTS.items():
    if len(sys.argv) > 1 and name not in sys.argv[1:]:
        continue
    z = d.ppf(special.ndtr(V))
    z = z[np.isfinite(z)]
    z = np.resize(z, N)
    vtz = rate(lambda: d.ppf(special.ndtr(V)))
    ztv = rate(lambda: special.ndtri(d.cdf(z)))
    print("%-14s %10.2f %10.2f" % (name, vtz, ztv))
