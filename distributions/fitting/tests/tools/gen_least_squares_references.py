#!/usr/bin/env python3
"""References for the least-squares fits on cumulative probabilities of the
Weibull, Lognormal, Gamma, Chi-square, Inverse Gaussian, Onesi-Normal and
Oval distributions, on one set of scattered points with unequal weights.

The objective is S = sum w (v - V(x))^2 with v = norm.ppf(p) and V(x) the
model's standard normal value of x, formed from SciPy's distribution
functions (norm.isf of the upper tail above the median, so both tails keep
their digits).

- Fits that minimise S over every fitted parameter: scipy.optimize's
  least_squares on the residuals sqrt(w) (v - V(x)), from two starts, the
  better kept, and polished by minimize_scalar where one parameter is fitted.
- Fits whose scale follows each trial shape by a regression (Gamma with
  both parameters fitted): the same profile, the regression of
  SciPy's unit fractiles on x - Low through the origin at each shape, the
  shape by minimize_scalar.

Each row: the routine, its input sequence (by name), the fitted positions,
the given parameters and the expected ones.

    python3 gen_least_squares_references.py          (rewrites ../data/least_squares_references.inc)
    python3 gen_least_squares_references.py --check  (compares without writing)
"""
import math
import sys

import numpy as np
from scipy import optimize, stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import OPTIMISED, write_or_check

X = np.array([1.1, 2.3, 2.9, 3.8, 4.6, 6.4])
P = np.array([0.05, 0.2, 0.4, 0.6, 0.8, 0.95])
W = np.array([1.0, 2.0, 1.0, 1.0, 3.0, 1.0]) / 9.0
VV = stats.norm.ppf(P)


def to_v(dist, x):
    cdf, sf = dist.cdf(x), dist.sf(x)
    return np.where(cdf < 0.5, stats.norm.ppf(cdf), stats.norm.isf(sf))


def squares(dist):
    with np.errstate(all="ignore"):
        v = to_v(dist, X)
    if not np.all(np.isfinite(v)):
        return 1e100
    return float(np.sum(W * (VV - v) ** 2))


def residuals(make):
    def r(p):
        d = make(p)
        if d is None:
            return np.full(len(X), 1e50)
        with np.errstate(all="ignore"):
            v = to_v(d, X)
        v = np.where(np.isfinite(v), v, 1e50)
        return np.sqrt(W) * (VV - v)
    return r


def fit_ls(make, starts, bounds):
    best = None
    for s in starts:
        res = optimize.least_squares(residuals(make), s, bounds=bounds, xtol=1e-15, ftol=1e-15, gtol=1e-15,
                                     max_nfev=20000)
        f = squares(make(res.x)) if make(res.x) is not None else 1e100
        if best is None or f < best[1]:
            best = (res.x, f)
    return best[0]


def scalar_min(f, lo, hi):
    """The minimum of F on [LO, HI]: the best of a grid of 2000 points, then
    minimize_scalar between its neighbours (F may be undefined, 1e100, on
    part of the interval, which a bracketing search alone does not survive)."""
    grid = np.linspace(lo, hi, 2001)
    vals = [f(t) for t in grid]
    i = int(np.argmin(vals))
    a, b = grid[max(i - 1, 0)], grid[min(i + 1, len(grid) - 1)]
    return optimize.minimize_scalar(f, bounds=(a, b), method="bounded", options={"xatol": 1e-13}).x


def fit_scalar(make, lo, hi):
    return scalar_min(lambda t: squares(make(t)) if make(t) is not None else 1e100, lo, hi)


def profile(unit_ppf, make, lo, hi, low):
    """The shape minimising S with the inverse scale b = sum w (x-L) u / sum w (x-L)^2."""
    def scale(t):
        u = unit_ppf(t)
        return np.sum(W * (X - low) * u) / np.sum(W * (X - low) ** 2)
    t = scalar_min(lambda t: squares(make(t, scale(t))), lo, hi)
    return t, scale(t)


def rows():
    out = []
    low = 0.5
    # Chi-square, DoF-Low: Nu at a given bound; Nu and the bound.
    nu = fit_scalar(lambda t: stats.chi2(t, loc=low) if t > 0 else None, 0.01, 50.0)
    out.append(("CHIFT1", "DoFLow", [1], [1.0, low], [nu, low]))
    nl = fit_ls(lambda p: stats.chi2(p[0], loc=p[1]) if p[0] > 0 and p[1] < X[0] else None,
                [[3.0, 0.0], [1.0, 1.0]], ([1e-6, -50.0], [np.inf, X[0] - 1e-9]))
    out.append(("CHIFT1", "DoFLow", [1, 2], [1.0, 0.0], list(nl)))
    # Inverse Gaussian, Ksi-Lamb-Low: Ksi and Lambda at a given bound.
    kl = fit_ls(lambda p: stats.invgauss(p[0] / p[1], loc=low, scale=p[1]) if min(p) > 0 else None,
                [[2.0, 3.0], [1.0, 1.0]], ([1e-6, 1e-6], [np.inf, np.inf]))
    out.append(("IGAFT1", "KsiLambLow", [1, 2], [1.0, 1.0, low], [kl[0], kl[1], low]))
    # Oval, Mean-Scale: the ends of the support around every value.
    ab = fit_ls(lambda p: stats.semicircular(loc=(p[0] + p[1]) / 2, scale=(p[1] - p[0]) / 2)
                if p[0] < X[0] and p[1] > X[-1] else None,
                [[0.0, 7.5], [-2.0, 10.0]], ([-50.0, X[-1] + 1e-9], [X[0] - 1e-9, 60.0]))
    out.append(("OVAFT1", "MeanScale", [1, 2], [0.0, 1.0], [(ab[0] + ab[1]) / 2, (ab[1] - ab[0]) / 2]))
    # Gamma, Mean-StD-Low with a given Stand-Dev: K, Lambda = sqrt(K)/StD.
    sd = 1.5
    k = fit_scalar(lambda t: stats.gamma(t, scale=sd / math.sqrt(t)) if t > 0 else None, 0.05, 200.0)
    out.append(("GAMFT1", "MeanStDLow", [1], [1.0, sd, 0.0], [math.sqrt(k) * sd, sd, 0.0]))
    # Weibull, Mean-StD-Low with a given mean: the shape, Alpha = (Mean - Low)/G1.
    mean = 3.6
    g1 = lambda b: math.gamma(1 + 1 / b)
    beta = fit_scalar(lambda b: stats.weibull_min(b, scale=mean / g1(b)) if b > 0 else None, 0.1, 50.0)
    out.append(("WBLFT1", "MeanStDLow", [2], [mean, 1.0, 0.0],
                [mean, mean / g1(beta) * math.sqrt(math.gamma(1 + 2 / beta) - g1(beta) ** 2), 0.0]))
    # Lognormal, Mean-StD-Low with a given Stand-Dev: Mu, Sigma following it.
    def lgn(mu):
        s2 = math.log((1 + math.sqrt(1 + 4 * sd * sd * math.exp(-2 * mu))) / 2)
        return stats.lognorm(math.sqrt(s2), scale=math.exp(mu))
    mu = fit_scalar(lgn, -5.0, 5.0)
    d = lgn(mu)
    out.append(("LGNFT1", "MeanStDLow", [1], [1.0, sd, 0.0], [float(d.mean()), sd, 0.0]))
    # Onesi-Normal, Mean-Low with a given mean: the bound, Sigma following it.
    lo = fit_scalar(lambda t: stats.halfnorm(loc=t, scale=(mean - t) * math.sqrt(math.pi / 2))
                    if t < X[0] else None, -20.0, X[0] - 1e-12)
    out.append(("ONSFT1", "MeanLow", [2], [mean, 0.0], [mean, lo]))
    # Weibull with both parameters fitted: the least squares of S itself
    # (the fit ends with steps on S from the regression profile's answer).
    ab = fit_ls(lambda p: stats.weibull_min(p[1], loc=low, scale=p[0]) if min(p) > 0 else None,
                [[3.0, 1.5], [1.0, 1.0]], ([1e-6, 1e-6], [np.inf, np.inf]))
    out.append(("WBLFT1", "AlpBetaLow", [1, 2], [1.0, 1.0, low], [ab[0], ab[1], low]))
    # Gamma with both parameters fitted: the regression profile.
    k, lam = profile(lambda t: stats.gamma.ppf(P, t), lambda t, s: stats.gamma(t, loc=low, scale=1 / s),
                     0.05, 200.0, low)
    out.append(("GAMFT1", "KLambdaLow", [1, 2], [1.0, 1.0, low], [k, lam, low]))
    return out


def main():
    out = [
        "// Written by tools/gen_least_squares_references.py: the routine, its input",
        "// sequence, the fitted positions, the given parameters and SciPy's fitted ones",
        "// on the points kLsRefX at probabilities kLsRefP with weights kLsRefW.",
        "const std::vector<double> kLsRefX{" + ", ".join(repr(float(a)) for a in X) + "};",
        "const std::vector<double> kLsRefV{" + ", ".join(repr(float(a)) for a in VV) + "};",
        "const std::vector<double> kLsRefW{" + ", ".join(repr(float(a)) for a in W) + "};",
        "const LeastSquaresReference kLeastSquaresReferences[] = {",
    ]
    for name, seq, lst, given, fitted in rows():
        out.append(f"    {{{name}, DISSEQ.{seq}, {{{', '.join(map(str, lst))}}}, "
                   f"{{{', '.join(repr(float(a)) for a in given)}}},\n"
                   f"     {{{', '.join(repr(float(a)) for a in fitted)}}}}},")
    out.append("};")
    write_or_check("least_squares_references.inc", out, **OPTIMISED)


if __name__ == "__main__":
    main()
