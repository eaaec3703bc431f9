#!/usr/bin/python3
"""SciPy's counterparts of the maximum-likelihood benchmark
(likelihood_fit_bench.cpp): the same seeded samples of 10 000 and 1 000 000
observations
(drawn by the tests' tools/samples.py as sample_generator.hpp draws them),
each counted once, fitted by SciPy's fit with the lower bound fixed or free
as the benchmark's case says. Prints the time per fit in milliseconds (best
of five runs at 10 000, one run at 1 000 000), as elapsed and as processor
time (the benchmark's CPU column, which a loaded machine disturbs less), and
the fitted parameters in the benchmark's input sequence, to be read beside
the benchmark's times from the same machine (the figures of both, measured
in turn, are in likelihood_fit_bench.cpp):
    /usr/bin/python3 scipy_likelihood_fit_speed.py [part of a case's name]
"""
import os
import sys
import time

import numpy as np
from scipy import stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools"))
import samples  # noqa: E402

SEED = 20261214
SIZES = (10000, 1000000)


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


def inv_gauss(x, floc):
    mu, loc, scale = stats.invgauss.fit(x, **floc)
    return mu * scale, scale, loc  # Ksi, Lambda, Lower-Bound


def gen_gamma(x, floc):
    a, c, loc, scale = stats.gengamma.fit(x, **floc)
    return a, c, scale, loc


def pod(x, floc):
    c, loc, scale = stats.fisk.fit(x, **floc)
    return scale, c, loc  # Median, Beta, Lower-Bound


def gen_pareto(x, floc):
    c, loc, scale = stats.genpareto.fit(x, **floc)
    return scale, c, loc  # Sigma, KsiP, Lower-Bound


def exponential(x, floc):
    loc, scale = stats.expon.fit(x)
    return 1.0 / scale, loc  # Rate, Lower-Bound


def chi_square(x, floc):
    df, loc, scale = stats.chi2.fit(x, fscale=1.0, **floc)
    return df, loc


def rayleigh(x, floc):
    loc, scale = stats.rayleigh.fit(x, **floc)
    return scale, loc  # Theta, Lower-Bound


def maxwell(x, floc):
    loc, scale = stats.maxwell.fit(x, **floc)
    return loc + 2.0 * scale * np.sqrt(2.0 / np.pi), loc  # Mean, Lower-Bound


def onesi_normal(x, floc):
    loc, scale = stats.halfnorm.fit(x, **floc)
    return scale, loc  # Sigma, Lower-Bound


def student(x, floc):
    df, loc, scale = stats.t.fit(x, fscale=1.0)
    return df, loc  # DoF, Mean


def oval(x, floc):
    loc, scale = stats.semicircular.fit(x)
    return loc, scale  # Mean, Scale


# name, law and its parameters (samples.py), SciPy's fit, lower bound fixed at 0
CASES = [
    ("Weibull/Alp-Beta-Low/Low=0", samples.WEIBULL, (2.0, 1.5, 0.0), weibull, True),
    ("Weibull/Alp-Beta-Low/Low fitted", samples.WEIBULL, (2.0, 1.5, 1.0), weibull, False),
    ("Gamma/K-Lambda-Low/Low=0", samples.GAMMA, (3.0, 1.5, 0.0), gamma, True),
    ("Gamma/K-Lambda-Low/Low fitted", samples.GAMMA, (3.0, 1.5, 1.0), gamma, False),
    ("Lognormal/Sigma-Mu-Low/Low=0", samples.LOGNORMAL, (0.5, 1.0, 0.0), lognormal, True),
    ("Gumbel/Alpha-B", samples.LOGNORMAL, (0.25, 1.0, 0.0), gumbel, False),
    ("Normal/Mean-StD", samples.LOGNORMAL, (0.25, 1.0, 0.0), normal, False),
    ("Inv-Gauss/Ksi-Lamb-Low/Low fitted", samples.GAMMA, (3.0, 1.5, 1.0), inv_gauss, False),
    ("Gen-Gamma/Al-B-C-Low/Low=0", samples.WEIBULL, (2.0, 1.5, 0.0), gen_gamma, True),
    ("POD/Med-Beta-Low/Low=0", samples.LOGNORMAL, (0.5, 1.0, 0.0), pod, True),
    ("Gen-Pareto/Sig-KsiP-Low/Low=0", samples.LOGNORMAL, (1.0, 1.0, 0.0), gen_pareto, True),
    ("Exponential/Rate-Low/Low fitted", samples.GAMMA, (1.0, 1.5, 1.0), exponential, False),
    ("Chi-square/DoF-Low/Low=0", samples.CHISQUARE, (4.0, 0.0, 0.0), chi_square, True),
    ("Rayleigh/Theta-Low/Low=0", samples.WEIBULL, (2.0, 2.0, 0.0), rayleigh, True),
    ("Maxwell/Mean-Low/Low=0", samples.WEIBULL, (2.0, 2.0, 0.0), maxwell, True),
    ("Onesi-Normal/Sigma-Low/Low=0", samples.WEIBULL, (2.0, 2.0, 0.0), onesi_normal, True),
    ("Student-t/DoF-Mean", samples.NORMAL, (1.0, 1.3, 0.0), student, False),
    ("Oval/Mean-Scale", samples.NORMAL, (1.0, 1.0, 0.0), oval, False),
]


def main():
    pick = sys.argv[1] if len(sys.argv) > 1 else ""
    for n in SIZES:
        for name, law, params, fit, fixed in CASES:
            if pick not in name:
                continue
            xs, _ = samples.draw(law, SEED, n, *params)
            x = np.array(xs)
            floc = {"floc": 0.0} if fixed else {}
            best = cpu = float("inf")
            for _ in range(5 if n <= 10000 else 1):
                t0, c0 = time.perf_counter(), time.process_time()
                p = fit(x, floc)
                best = min(best, time.perf_counter() - t0)
                cpu = min(cpu, time.process_time() - c0)
            shown = " ".join("p%d=%.6g" % (i + 1, v) for i, v in enumerate(p))
            print("MaximumLikelihood/%-34s/%-7d %10.3f ms %10.3f ms CPU  %s" % (name, n, 1000.0 * best,
                                                                            1000.0 * cpu, shown), flush=True)


if __name__ == "__main__":
    main()
