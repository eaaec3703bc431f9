#!/usr/bin/python3
"""Writes tail_cases.inc: the distribution function F, its complement Q = 1 - F
and the standard normal value V = PHI^-1(F) of the triangle (modes on a bound
and inside), the truncated normal, the Longuet-Higgins and the oval
distributions at doubles next to their bounds (a few units in the last place
to a tenth of the support away) and far in their tails, each exact for that
double and the double parameters (mpmath at 120 digits, enough for the
cancellations of the closed forms at these distances).

Parameter sets: the ones a new user's check found inaccurate, fixed ones in
far tails and random ones (fixed seed). Parameters are the computation
parameters of the library, in its order.
Run from this folder:  /usr/bin/python3 tail_fixture.py > tail_cases.inc
"""
import math
import random

import mpmath as mp

mp.mp.dps = 120
TINY = mp.mpf("1e-300")


def phi_inv_log(lnp):
    """V with ln PHI(V) = lnp < ln 1/2."""
    lnp = mp.mpf(lnp)
    guess = -mp.sqrt(-2 * lnp) if lnp < -2 else mp.mpf(-0.5)
    return mp.findroot(lambda v: mp.log(mp.ncdf(v)) - lnp, guess, tol=mp.mpf(10) ** -90)


def v_of(F, Q):
    return phi_inv_log(mp.log(F)) if F <= Q else -phi_inv_log(mp.log(Q))


# ---- exact tails (F, Q) at an mpf x inside the support -----------------------

def tri(par, x):
    a, c, b = [mp.mpf(p) for p in par]
    if x <= c and c > a:
        F = (x - a) ** 2 / ((c - a) * (b - a))
        return F, 1 - F
    Q = (b - x) ** 2 / ((b - c) * (b - a))
    return 1 - Q, Q


def tno(par, x):
    mu, s, lo, up = [mp.mpf(p) for p in par]
    a, b, t = (lo - mu) / s, (up - mu) / s, (x - mu) / s
    if a > 0:  # every probability from the upper side, where it is small
        C = mp.ncdf(-a) - mp.ncdf(-b)
        return (mp.ncdf(-a) - mp.ncdf(-t)) / C, (mp.ncdf(-t) - mp.ncdf(-b)) / C
    C = mp.ncdf(b) - mp.ncdf(a)
    return (mp.ncdf(t) - mp.ncdf(a)) / C, (mp.ncdf(b) - mp.ncdf(t)) / C


def lhi(par, x):
    n, d = mp.mpf(par[0]), mp.mpf(par[1])
    e = (x / d) ** 2
    nf = n * mp.exp(-e)
    norm = -mp.expm1(-n)
    return mp.exp(-nf) * -mp.expm1(-n * -mp.expm1(-e)) / norm, -mp.expm1(-nf) / norm


def oval_lower(u):
    """F of the standard oval at -1 + u, 0 < u < 2."""
    t = u - 1
    return (mp.acos(-t) + t * mp.sqrt(u * (2 - u))) / mp.pi


def ova(par, x):
    mean, scale = mp.mpf(par[0]), mp.mpf(par[1])
    return oval_lower((x - mean + scale) / scale), oval_lower((mean + scale - x) / scale)


def density(name, par, x):
    if name == "Triangle":
        a, c, b = [mp.mpf(p) for p in par]
        return 2 * (x - a) / ((c - a) * (b - a)) if (x <= c and c > a) else 2 * (b - x) / ((b - c) * (b - a))
    if name == "Trunc-Normal":
        mu, s, lo, up = [mp.mpf(p) for p in par]
        a, b = (lo - mu) / s, (up - mu) / s
        C = mp.ncdf(-a) - mp.ncdf(-b) if a > 0 else mp.ncdf(b) - mp.ncdf(a)
        return mp.npdf((x - mu) / s) / (s * C)
    if name == "Long-Higgins":
        n, d = mp.mpf(par[0]), mp.mpf(par[1])
        e = (x / d) ** 2
        return 2 * x / d ** 2 * n * mp.exp(-e) * mp.exp(-n * mp.exp(-e)) / -mp.expm1(-n)
    mean, scale = mp.mpf(par[0]), mp.mpf(par[1])
    u = (x - mean + scale) / scale
    return 2 / (mp.pi * scale) * mp.sqrt(u * (2 - u))


def inside(name, par, x):
    x = mp.mpf(x)
    if name == "Triangle":
        return mp.mpf(par[0]) < x < mp.mpf(par[2])
    if name == "Trunc-Normal":
        return mp.mpf(par[2]) < x < mp.mpf(par[3])
    if name == "Long-Higgins":
        return x > 0
    return abs(x - mp.mpf(par[0])) < mp.mpf(par[1])


TAILS = {"Triangle": tri, "Trunc-Normal": tno, "Long-Higgins": lhi, "Oval": ova}


def bounds_of(name, par):
    if name == "Triangle":
        return par[0], par[2]
    if name == "Trunc-Normal":
        return par[2], par[3]
    if name == "Long-Higgins":
        return 0.0, None
    return par[0] - par[1], par[0] + par[1]  # rounded ends; points are checked exactly


def points(name, par):
    """Doubles next to each finite bound (ulps and decades of the support
    inward) and, for the Longuet-Higgins, far into its upper tail."""
    lo, up = bounds_of(name, par)
    xs = set()
    if name == "Long-Higgins":
        n, d = par
        for j in range(1, 40, 2):
            xs.add(d * 10.0 ** -j)
        # Upper tail: N e^(-(x/d)^2) down to about 1e-290.
        for t in (1, 5, 20, 60, 150, 300, 500, 660):
            xs.add(d * math.sqrt(max(math.log(n), 0.0) + t))
        return sorted(xs)
    width = up - lo
    for bound, inward in ((lo, math.inf), (up, -math.inf)):
        x = bound
        for k in range(12):
            x = math.nextafter(x, inward)
            if k in (0, 1, 3, 11):
                xs.add(x)
        for j in range(1, 16):
            xs.add(bound + math.copysign(width * 10.0 ** -j, inward))
    xs.add(lo + width / 2)
    return sorted(xs)


SETS = {
    "Triangle": [(-1677.4828, -1677.4828, -1677.436993), (-1677.4828, -1677.436993, -1677.436993),
                 (0.0, 0.0, 1.0), (1e6, 1e6, 1e6 + 1e-4), (-3.0, -1.0, 2.0)],
    "Trunc-Normal": [(-641.1209085, 0.5492412742, -638.4007056, -638.2108641), (0.0, 1.0, 5.0, 5.3),
                     (0.0, 1.0, -8.0, -7.5), (0.0, 1.0, -1.0, 9.0), (0.0, 1.0, 30.0, 31.0),
                     (0.0, 1.0, -31.0, -30.0), (10.0, 2.0, 12.0, 40.0)],
    "Long-Higgins": [(0.01204800954, 0.1316883556), (1e-3, 1.0), (0.5, 2.0), (1.11814231, 2.82223351),
                     (1e6, 0.3)],
    "Oval": [(-355965.4542, 0.01397629732), (-33729595.38, 20.49719947), (0.0, 1.0), (-1.07e6, 1.0),
             (1e7, 1e-3)],
}


# Points a new user's check reported, added to their sets' points.
REPORTED = {
    ("Trunc-Normal", (-641.1209085, 0.5492412742, -638.4007056, -638.2108641)): [-638.2108641000527],
    ("Long-Higgins", (0.01204800954, 0.1316883556)): [4.17692602669986e-9],
    ("Oval", (-355965.4542, 0.01397629732)): [-355965.46817629307],
    ("Oval", (-33729595.38, 20.49719947)): [-33729615.87719947],
}


def random_sets(rng):
    lu = lambda lo, hi: math.exp(rng.uniform(math.log(lo), math.log(hi)))
    for _ in range(6):
        lo, w = rng.uniform(-1e4, 1e4), lu(1e-3, 1e2)
        f = rng.choice([0.0, 1.0, rng.random()])
        SETS["Triangle"].append((lo, lo + f * w, lo + w))
        mu, s, a, aw = rng.uniform(-1e3, 1e3), lu(0.01, 10), rng.uniform(-20, 20), lu(0.01, 10)
        SETS["Trunc-Normal"].append((mu, s, mu + a * s, mu + (a + aw) * s))
        SETS["Long-Higgins"].append((lu(1e-3, 1e6), lu(0.1, 10)))
        SETS["Oval"].append((rng.choice([1, -1]) * lu(1, 1e8), lu(1e-3, 1e2)))


def fmt(x):
    return "%.17g" % float(x)


def main():
    random_sets(random.Random(20261214))
    lines = ["// Generated by tail_fixture.py (mpmath at 120 digits). Do not edit.",
             "// {type, {parameters}, npar, x, F, Q, V}: F and Q = 1 - F at the double x,",
             "// V = PHI^-1(F), exact for the double x and the double parameters; ZV the",
             "// fractile at the double V (x moved by V's rounding through dZ/dV).",
             "#pragma once", "",
             "struct TailCase { const char* type; double par[4]; int npar; double x, F, Q, V, zv; };",
             "inline constexpr TailCase kTailCases[] = {"]
    for name in ("Triangle", "Trunc-Normal", "Long-Higgins", "Oval"):
        for par in SETS[name]:
            par = tuple(float(p) for p in par)
            for x in sorted(set(points(name, par)) | set(REPORTED.get((name, par), []))):
                if not math.isfinite(x) or not inside(name, par, x):
                    continue
                F, Q = TAILS[name](par, mp.mpf(x))
                if not (F > TINY and Q > TINY):
                    continue
                padded = list(par) + [0.0] * (4 - len(par))
                v = v_of(F, Q)
                zv = mp.mpf(x) + (mp.mpf(float(v)) - v) * mp.npdf(v) / density(name, par, mp.mpf(x))
                lines.append('    {"%s", {%s}, %d, %s, %s, %s, %s, %s},' % (
                    name, ", ".join(fmt(p) for p in padded), len(par), fmt(x), fmt(F), fmt(Q), fmt(v), fmt(zv)))
    lines.append("};")
    print("\n".join(lines))


main()
