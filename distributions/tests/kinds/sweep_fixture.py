#!/usr/bin/python3
"""Writes sweep_cases.inc: for every one-dimensional distribution type, a few
dozen parameter sets (fixed seed, moderate and extreme) and, for each, pairs
(V, Z) with PHI(V) = F(Z) exactly to double precision, V spread over the
probabilities 1e-15 .. 1 - 1e-15 (|V| up to 7.94).

Z is the exact fractile where F has an elementary inverse (computed with
mpmath at 50 digits); otherwise Z is a double near the fractile (SciPy's
ppf/isf, only a starting point) and V is recomputed exactly from F(Z) with
mpmath at 50 digits, so every pair is exact whatever SciPy's precision.
Discrete types get pairs (V, k) at whole numbers k.

Parameters are the computation parameters of the library, in its order.
Run from this folder:  /usr/bin/python3 sweep_fixture.py > sweep_cases.inc
"""
import math
import random

import mpmath as mp
from scipy import stats

mp.mp.dps = 50
VS = [-7.941345326170997, -7.034483825170488, -5.612001244174789, -3.719016485455709,
      -1.6448536269514729, -0.5244005127080407, 0.0, 0.5244005127080407, 1.6448536269514729,
      3.719016485455709, 5.612001244174789, 7.034483825170488, 7.941345326170997]


def phi(v):
    return mp.ncdf(v)


def phi_inv(p):
    """Inverse of PHI for 0 < p < 1 (p an mpf, may be tiny)."""
    p = mp.mpf(p)
    if p < mp.mpf("1e-30"):
        return -mp.sqrt(2) * mp.erfinv(1 - 2 * p) if p > mp.mpf("1e-45") else _phi_inv_root(p)
    return mp.sqrt(2) * mp.erfinv(2 * p - 1)


def _phi_inv_root(p):
    return mp.findroot(lambda v: mp.log(mp.ncdf(v)) - mp.log(p), -math.sqrt(-2 * float(mp.log(p))))


def v_from_tails(F, Q):
    """V with PHI(V) = F, taken from the smaller of F and Q = 1 - F."""
    if F <= Q:
        return phi_inv(F)
    return -phi_inv(Q)


def lower(v):
    """(p, q) = (PHI(v), 1 - PHI(v)) at 50 digits."""
    return phi(v), phi(-v)


# ---- each type: (name, parameter generator, exact fractile or None, F and Q, scipy) ----

def beta_cdf(par, z):
    r, t, lo, up = par
    x = (mp.mpf(z) - lo) / (mp.mpf(up) - lo)
    a, b = mp.mpf(r), mp.mpf(t) - mp.mpf(r)
    F = mp.betainc(a, b, 0, x, regularized=True)
    Q = mp.betainc(a, b, x, 1, regularized=True)
    return F, Q


def gamma_pq(a, x):
    a = mp.mpf(a)
    x = mp.mpf(x)
    if x <= 0:
        return mp.mpf(0), mp.mpf(1)
    return mp.gammainc(a, 0, x, regularized=True), mp.gammainc(a, x, mp.inf, regularized=True)


def student_cdf(par, z):
    nu, mean = par
    t = mp.mpf(z) - mean
    nu = mp.mpf(nu)
    x = nu / (nu + t * t)
    half = mp.betainc(nu / 2, mp.mpf(1) / 2, 0, x, regularized=True) / 2
    return (half, 1 - half) if t < 0 else (1 - half, half)


def ig_cdf(par, z):
    ksi, lam, low = [mp.mpf(p) for p in par]
    y = mp.mpf(z) - low
    r = mp.sqrt(lam / y)
    a = r * (y / ksi - 1)
    b = -r * (y / ksi + 1)
    e = mp.exp(2 * lam / ksi)
    F = mp.ncdf(a) + e * mp.ncdf(b)
    Q = mp.ncdf(-a) - e * mp.ncdf(b)
    return F, Q


def oval_cdf(par, z):
    mean, scale = [mp.mpf(p) for p in par]
    x = (mp.mpf(z) - mean) / scale
    F = (mp.pi / 2 + x * mp.sqrt(1 - x * x) + mp.asin(x)) / mp.pi
    return F, 1 - F


def exact_oval(par, v):
    p, q = lower(v)
    mean, scale = [mp.mpf(x) for x in par]
    target = min(p, q)
    # F(-1 + u) = target, solved in u by a bracketed root search.
    f = lambda u: (mp.pi / 2 + (u - 1) * mp.sqrt(u * (2 - u)) + mp.asin(u - 1)) / mp.pi - target
    u = mp.findroot(f, (mp.mpf(0), mp.mpf(1)), solver="anderson")
    return mean - scale + scale * u if p <= q else mean + scale - scale * u


def tno_exact(par, v):
    mu, sigma, lo, up = [mp.mpf(x) for x in par]
    a, b = (lo - mu) / sigma, (up - mu) / sigma
    p, q = lower(v)
    if a > 0:  # mirror, so that the interval is not wholly in the upper tail
        pa, pb = mp.ncdf(-b), mp.ncdf(-a)
        return mu - sigma * phi_inv(pa + q * (pb - pa))
    pa, pb = mp.ncdf(a), mp.ncdf(b)
    return mu + sigma * phi_inv(pa + p * (pb - pa))


def closed(f):
    return f


def pareto_exact(par, v):
    s, k, low = [mp.mpf(x) for x in par]
    p, q = lower(v)
    return low + (s / k) * (q ** (-k) - 1)


def tails(F):
    return F, 1 - F


def burr_cdf(p, z):
    m, c, k, low = [mp.mpf(x) for x in p]
    y = mp.mpf(z) - low
    if y <= 0:
        return mp.mpf(0), mp.mpf(1)
    Q = (1 + (y / (m - low)) ** c) ** (-k)
    return 1 - Q, Q


def survival_cdf(lnq):
    """(F, Q) from ln Q, exact in both tails."""
    return -mp.expm1(lnq), mp.exp(lnq)


def lh_cdf(p, z):
    n, d = mp.mpf(p[0]), mp.mpf(p[1])
    f = mp.exp(-(mp.mpf(z) / d) ** 2)
    Q = -mp.expm1(-n * f) / -mp.expm1(-n)
    return 1 - Q, Q


def tno_cdf(p, z):
    mu, sigma, lo, up = [mp.mpf(x) for x in p]
    a, b, x = (lo - mu) / sigma, (up - mu) / sigma, (mp.mpf(z) - mu) / sigma
    if a > 0:
        C = mp.ncdf(-a) - mp.ncdf(-b)
        return (mp.ncdf(-a) - mp.ncdf(-x)) / C, (mp.ncdf(-x) - mp.ncdf(-b)) / C
    C = mp.ncdf(b) - mp.ncdf(a)
    return (mp.ncdf(x) - mp.ncdf(a)) / C, (mp.ncdf(b) - mp.ncdf(x)) / C


def tri_cdf(p, z):
    a, c, b = [mp.mpf(x) for x in p]
    z = mp.mpf(z)
    if z <= c and c > a:
        F = (z - a) ** 2 / ((c - a) * (b - a))
        return F, 1 - F
    Q = (b - z) ** 2 / ((b - c) * (b - a))
    return 1 - Q, Q


CDFS = {
    "Burr": burr_cdf,
    "Exponential": lambda p, z: survival_cdf(-mp.mpf(p[0]) * (mp.mpf(z) - p[1])),
    "Gumbel": lambda p, z: (lambda F: (F, -mp.expm1(mp.log(F)) if F > 0.5 else 1 - F))(
        mp.exp(-mp.exp(-mp.mpf(p[0]) * (mp.mpf(z) - p[1])))),
    "Lognormal": lambda p, z: (lambda u: (mp.ncdf(u), mp.ncdf(-u)))((mp.log(mp.mpf(z) - p[2]) - p[1]) / p[0]),
    "Long-Higgins": lh_cdf,
    "Normal": lambda p, z: (lambda u: (mp.ncdf(u), mp.ncdf(-u)))((mp.mpf(z) - p[0]) / p[1]),
    "Oval": oval_cdf,
    "Gen-Pareto": lambda p, z: survival_cdf(-mp.log1p(mp.mpf(p[1]) * (mp.mpf(z) - p[2]) / p[0]) / p[1]),
    "POD-Distrib": lambda p, z: (lambda d: (d / (1 + d), 1 / (1 + d)))(
        ((mp.mpf(z) - p[2]) / (mp.mpf(p[0]) - p[2])) ** p[1]),
    "Rayleigh": lambda p, z: survival_cdf(-((mp.mpf(z) - p[1]) / p[0]) ** 2 / 2),
    "Triangle": tri_cdf,
    "Trunc-Normal": tno_cdf,
    "Uniform": lambda p, z: (lambda f: (f, 1 - f))((mp.mpf(z) - p[0]) / (mp.mpf(p[1]) - p[0])),
    "Weibull": lambda p, z: survival_cdf(-mp.mpf(p[0]) * (mp.mpf(z) - p[2]) ** p[1]),
}

TYPES = []


def add(name, gen, exact=None, cdf=None, scipy_of=None, discrete=False):
    TYPES.append((name, gen, exact, cdf, scipy_of, discrete))


def lu(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


add("Beta",
    lambda rng: (lambda a, b, lo, w: (a, a + b, lo, lo + w))(lu(rng, 0.05, 3e3), lu(rng, 0.05, 3e3),
                                                           rng.uniform(-100, 100), lu(rng, 1e-3, 1e3)),
    cdf=beta_cdf, scipy_of=lambda p: stats.beta(p[0], p[1] - p[0], loc=p[2], scale=p[3] - p[2]))
add("Binomial", lambda rng: (float(int(lu(rng, 1, 2e5))), rng.uniform(0.001, 0.999)), discrete=True,
    cdf=lambda p, k: (lambda F: (F, 1 - F))(
        mp.betainc(p[0] - k, k + 1, 0, 1 - mp.mpf(p[1]), regularized=True) if k < p[0] else mp.mpf(1)),
    scipy_of=lambda p: stats.binom(int(p[0]), p[1]))
add("Burr", lambda rng: (lambda low: (low + lu(rng, 0.1, 100), lu(rng, 0.3, 20), lu(rng, 0.3, 20), low))(
    rng.uniform(-1, 50)),
    exact=lambda p, v: (lambda m, c, k, low: low + (m - low) * (lower(v)[1] ** (-1 / k) - 1) ** (1 / c))(
        *[mp.mpf(x) for x in p]))
add("Chi-square", lambda rng: (lu(rng, 0.1, 2e5), rng.uniform(-10, 10)),
    cdf=lambda p, z: gamma_pq(mp.mpf(p[0]) / 2, (mp.mpf(z) - p[1]) / 2),
    scipy_of=lambda p: stats.chi2(p[0], loc=p[1]))
add("Exponential", lambda rng: (lu(rng, 1e-3, 1e3), rng.uniform(-100, 100)),
    exact=lambda p, v: mp.mpf(p[1]) - mp.log(lower(v)[1]) / p[0])
add("Gamma", lambda rng: (lu(rng, 0.05, 1e5), lu(rng, 1e-2, 1e2), rng.uniform(-10, 10)),
    cdf=lambda p, z: gamma_pq(p[0], p[1] * (mp.mpf(z) - p[2])),
    scipy_of=lambda p: stats.gamma(p[0], loc=p[2], scale=1 / p[1]))
add("Gen-Gamma", lambda rng: (lu(rng, 0.2, 50), rng.choice([1, -1]) * lu(rng, 0.3, 5), lu(rng, 0.1, 10),
                              rng.uniform(-10, 10)),
    cdf=lambda p, z: (lambda P, Q: (P, Q) if p[1] > 0 else (Q, P))(
        *gamma_pq(p[0], ((mp.mpf(z) - p[3]) / p[2]) ** p[1])),
    scipy_of=lambda p: stats.gengamma(p[0], p[1], loc=p[3], scale=p[2]))
add("Gumbel", lambda rng: (lu(rng, 1e-3, 1e3), rng.uniform(-100, 100)),
    exact=lambda p, v: mp.mpf(p[1]) - mp.log(-mp.log(lower(v)[0])) / p[0])
add("Inv-Gauss", lambda rng: (lu(rng, 0.01, 100), lu(rng, 0.01, 1e3), rng.uniform(-10, 10)),
    cdf=ig_cdf, scipy_of=lambda p: stats.invgauss(p[0] / p[1], loc=p[2], scale=p[1]))
add("Lognormal", lambda rng: (lu(rng, 0.01, 3), rng.uniform(-5, 5), rng.uniform(-10, 10)),
    exact=lambda p, v: mp.exp(mp.mpf(p[0]) * v + p[1]) + p[2])
add("Long-Higgins", lambda rng: (lu(rng, 0.01, 1e6), lu(rng, 0.1, 10)),
    exact=lambda p, v: (lambda n, d: d * mp.sqrt(-mp.log(-mp.log(1 - lower(v)[1] * (1 - mp.exp(-n))) / n)))(
        mp.mpf(p[0]), mp.mpf(p[1])))
add("Maxwell", lambda rng: (lu(rng, 0.01, 100), rng.uniform(-10, 10)),
    cdf=lambda p, z: gamma_pq(1.5, ((mp.mpf(z) - p[1]) / p[0]) ** 2),
    scipy_of=lambda p: stats.maxwell(loc=p[1], scale=p[0] / math.sqrt(2)))
add("Normal", lambda rng: (rng.uniform(-1e3, 1e3), lu(rng, 1e-3, 1e3)),
    exact=lambda p, v: mp.mpf(p[0]) + mp.mpf(p[1]) * v)
add("Onesi-Normal", lambda rng: (lu(rng, 1e-2, 1e2), rng.uniform(-10, 10)),
    cdf=lambda p, z: (lambda e: (mp.erf(e), mp.erfc(e)))((mp.mpf(z) - p[1]) / (p[0] * mp.sqrt(2))),
    scipy_of=lambda p: stats.halfnorm(loc=p[1], scale=p[0]))
add("Oval", lambda rng: (rng.uniform(-1e3, 1e3), lu(rng, 1e-2, 1e2)), exact=exact_oval)
add("Gen-Pareto", lambda rng: (lu(rng, 0.01, 100), rng.choice([1, -1]) * lu(rng, 0.01, 2), rng.uniform(-10, 10)),
    exact=pareto_exact)
add("POD-Distrib", lambda rng: (lambda low: (low + lu(rng, 0.1, 100), lu(rng, 0.2, 10), low))(rng.uniform(-10, 10)),
    exact=lambda p, v: (lambda m, b, low: low + (m - low) * (lower(v)[0] / lower(v)[1]) ** (1 / b))(
        *[mp.mpf(x) for x in p]))
add("Poisson", lambda rng: (lu(rng, 0.01, 1e6),), discrete=True,
    cdf=lambda p, k: (lambda F: (F, 1 - F))(mp.gammainc(k + 1, p[0], mp.inf, regularized=True)),
    scipy_of=lambda p: stats.poisson(p[0]))
add("Rayleigh", lambda rng: (lu(rng, 0.01, 100), rng.uniform(-10, 10)),
    exact=lambda p, v: mp.mpf(p[1]) + p[0] * mp.sqrt(-2 * mp.log(lower(v)[1])))
add("Student-t", lambda rng: (lu(rng, 1, 1e6), rng.uniform(-100, 100)),
    cdf=student_cdf, scipy_of=lambda p: stats.t(p[0], loc=p[1]))
add("Triangle", lambda rng: (lambda lo, w, f: (lo, lo + f * w, lo + w))(rng.uniform(-1e3, 1e3), lu(rng, 1e-2, 1e2),
                                                                       rng.choice([0.0, 1.0, rng.random()])),
    exact=lambda p, v: (lambda a, c, b, pp, qq: a + mp.sqrt(pp * (c - a) * (b - a)) if pp <= (c - a) / (b - a)
                        else b - mp.sqrt(qq * (b - c) * (b - a)))(*[mp.mpf(x) for x in p], *lower(v)))
add("Trunc-Normal", lambda rng: (lambda mu, s, a, w: (mu, s, mu + a * s, mu + (a + w) * s))(
    rng.uniform(-10, 10), lu(rng, 0.1, 10), rng.uniform(-12, 12), lu(rng, 0.01, 10)), exact=tno_exact)
add("Uniform", lambda rng: (lambda lo, w: (lo, lo + w))(rng.uniform(-1e3, 1e3), lu(rng, 1e-3, 1e3)),
    exact=lambda p, v: (lambda lo, up, pp, qq: lo + pp * (up - lo) if pp <= qq else up - qq * (up - lo))(
        *[mp.mpf(x) for x in p], *lower(v)))
add("Weibull", lambda rng: (lu(rng, 1e-2, 1e2), lu(rng, 0.2, 10), rng.uniform(-10, 10)),
    exact=lambda p, v: mp.mpf(p[2]) + (-mp.log(lower(v)[1]) / p[0]) ** (1 / mp.mpf(p[1])))

# Extreme sets added to each type's random ones (computation parameters).
# Near a finite non-zero lower bound (small first shapes, a large rate) and
# shapes above 1 000 (chi-square, gamma, Gen-Gamma, Binomial).
EXTREME = {
    "Beta": [(1626.572456, 1843.2152378, 0, 1), (0.01, 0.02, 0, 1), (2, 1e5, 1, 4), (1e4, 2e4, -1, 1),
             (0.02963491246144714, 1.3056321181872548, -2.353237325, 19.38287566),
             (0.005, 3.5, 7.25, 9.5), (0.08, 0.5, -1e3, -999.5)],
    "Chi-square": [(15366.88609, 0), (1e6, 0), (0.01, 0), (14335.93894, 0), (14335.93894, -7.25),
                   (2500.5, 3.0)],
    "Gamma": [(1e-3, 1, 0), (7683.443045, 0.5, 0), (0.3076349487346921, 89.94411255593936, -89.68909863),
              (2757.884011, 1.0, 0.0), (2757.884011, 0.37, -5.5), (1500.25, 40.0, 12.5), (0.05, 2e3, -60.0)],
    "Gen-Gamma": [(921.74, 1.5, 2.0, -3.0), (921.74, -0.8, 0.5, 4.0), (3500.0, 1.0, 1.0, 0.0),
                  (0.4, 2.0, 1e-3, -25.125)],
    "Binomial": [(5000, 0.3), (2226538, 0.9999995579), (2226538, 0.37), (1e6, 1e-4)],
    "Inv-Gauss": [(3.916550876, 0.19130746393716078, 0), (1.013840035, 6.1111474148931535, 0), (0.8, 0.177163, 8.2)],
    "Student-t": [(500, 0), (1250, 0), (4876, 0), (1e7, 0), (1, 0), (3, 5)],
    "Trunc-Normal": [(0, 1, -10, -9.9), (0, 1, 8, 8.1), (0, 1, 6, 8), (0, 1, 13, 15), (0, 1, -15, -13)],
    "Oval": [(0, 1), (-1.07e6, 1)],
    "Long-Higgins": [(1.11814231, 2.82223351), (0.5, 2)],
    "Poisson": [(248.1456399,)],
}


def fmt(x):
    return "%.17g" % float(x)


def exact_v(name, par, cdf, zf):
    """V of a double Z, exact; None where F(Z) or 1 - F(Z) is 0 or not representable."""
    f = cdf if cdf is not None else CDFS[name]
    try:
        F, Q = f(par, mp.mpf(zf))
    except (ValueError, ZeroDivisionError, mp.libmp.NoConvergence):
        return None
    if not (isinstance(F, mp.mpf) and isinstance(Q, mp.mpf)):
        return None  # Z outside the support
    if not (F > mp.mpf("1e-300") and Q > mp.mpf("1e-300")):
        return None
    return v_from_tails(F, Q)


def pairs(name, par, exact, cdf, scipy_of, discrete):
    out = []
    if discrete:
        dist = scipy_of(par)
        ks = sorted({float(dist.ppf(float(mp.ncdf(v)))) if v <= 0 else float(dist.isf(float(mp.ncdf(-v))))
                     for v in VS})
        for k in ks:
            if not math.isfinite(k) or k < 0:
                continue
            F, Q = cdf(par, mp.mpf(k))
            if F <= 0 or Q <= 0 or min(F, Q) < mp.mpf("1e-300"):
                continue
            out.append((v_from_tails(F, Q), mp.mpf(k)))
        return out
    for v in VS:
        if exact is not None:
            z = exact(par, mp.mpf(v))
            out.append((mp.mpf(v), z))
            continue
        dist = scipy_of(par)
        z0 = float(dist.ppf(float(mp.ncdf(v)))) if v <= 0 else float(dist.isf(float(mp.ncdf(-v))))
        if not math.isfinite(z0):
            continue
        F, Q = cdf(par, mp.mpf(z0))
        if not (F > 0 and Q > 0) or min(F, Q) < mp.mpf("1e-300"):
            continue
        out.append((v_from_tails(F, Q), mp.mpf(z0)))
    return out


def main():
    rng = random.Random(20261213)
    lines = ["// Generated by sweep_fixture.py (mpmath at 50 digits; SciPy only for starting",
             "// points). Do not edit. {type, {parameters}, npar, V, Z, VZ, hasVZ}: Z is the",
             "// fractile at V rounded to a double; VZ the exact V of that double Z (absent",
             "// where F(Z) or 1 - F(Z) is 0 or below 1e-300) and DVZ how far the exact V",
             "// moves between Z and its neighbouring doubles.",
             "#pragma once", "",
             "struct SweepCase { const char* type; double par[4]; int npar; double v, z, vz, dvz; int hasVZ; };",
             "inline constexpr SweepCase kSweepCases[] = {"]
    for name, gen, exact, cdf, scipy_of, discrete in TYPES:
        sets = [tuple(float(x) for x in gen(rng)) for _ in range(24)] + [tuple(map(float, s)) for s in EXTREME.get(name, [])]
        for par in sets:
            try:
                ps = pairs(name, par, exact, cdf, scipy_of, discrete)
            except (ZeroDivisionError, ValueError, mp.libmp.NoConvergence):
                continue
            for v, z in ps:
                if not (mp.isfinite(z)):
                    continue
                zf = float(z)
                if not math.isfinite(zf):
                    continue
                padded = list(par) + [0.0] * (4 - len(par))
                vz = exact_v(name, par, cdf, zf)
                # How much V moves between Z and its two neighbouring doubles:
                # what no computation from the double Z can resolve.
                spread = 0.0
                if vz is not None:
                    for nb in (math.nextafter(zf, -math.inf), math.nextafter(zf, math.inf)):
                        vn = exact_v(name, par, cdf, nb)
                        spread = max(spread, float(abs(vn - vz)) if vn is not None else math.inf)
                if not math.isfinite(spread):
                    vz = None
                    spread = 0.0
                lines.append('    {"%s", {%s}, %d, %s, %s, %s, %s, %d},' % (
                    name, ", ".join(fmt(x) for x in padded), len(par), fmt(v), fmt(zf),
                    fmt(vz if vz is not None else 0), fmt(spread), 0 if vz is None else 1))
    lines.append("};")
    print("\n".join(lines))


main()
