#!/usr/bin/python3
"""Writes model_sweep_cases.inc: the sweep of the distributions defined by a
model rather than a closed distribution function (the two Hermite
transformations, the multidimensional normal and the one-dimensional spline),
each computed independently with mpmath at 60 digits.

- Hermite: for parameter sets (fixed seed, and kurtoses next to 3) and V from
  1e-15 to 1 - 1e-15, Z(V) of the transformation's polynomial (the fractile
  rounded to a double), and at that double Z the exact V from the other
  polynomial's real root (mpmath's polyroots, not a closed-form cubic),
  F = PHI(V), 1 - F and the density phi(V) dV/dZ. Sets and points where the
  cubic has more than one real root (the model is not one-to-one there) are
  left out.
- Multidimensional normal: covariance matrices (fixed seed, dimension 1 to
  40, correlations up to 0.999), given as covariances or as correlations and
  standard deviations; the packed upper Cholesky factor (mpmath's cholesky),
  Z = mu + U'V for a V, and the V of the rounded Z.
- Spline: distribution functions in B-spline form (orders 4 and 5, random
  knots and increasing coefficients from 0 to 1, with and without a density
  of 0 at the bounds) written straight into the computation parameters;
  F, 1 - F and the density by de Boor's algorithm in mpmath (checked against
  SciPy's BSpline), the exact fractile at V by bisection.
Run from this folder:  /usr/bin/python3 model_sweep_fixture.py > model_sweep_cases.inc
"""
import math
import random

import mpmath as mp
import numpy as np
from scipy.interpolate import BSpline

mp.mp.dps = 60
VS = [-7.941345326170997, -7.034483825170488, -5.612001244174789, -3.719016485455709,
      -1.6448536269514729, -0.5244005127080407, 0.0, 0.5244005127080407, 1.6448536269514729,
      3.719016485455709, 5.612001244174789, 7.034483825170488, 7.941345326170997]
TINY = mp.mpf("1e-300")


def fmt(x):
    return "%.17g" % float(x)


def phi_inv(F, Q):
    """V with PHI(V) = F (= 1 - Q), from the smaller of the two."""
    p = min(F, Q)
    lnp = mp.log(p)
    guess = -mp.sqrt(-2 * lnp) if lnp < -2 else mp.mpf(-0.5)
    v = mp.findroot(lambda t: mp.log(mp.ncdf(t)) - lnp, guess, tol=mp.mpf(10) ** -50)
    return v if F <= Q else -v


# ---- Hermite --------------------------------------------------------------------

def hermite_coefficients(par, kind):
    mean, sd, s, k = [mp.mpf(p) for p in par]
    if abs(k - 3) < mp.mpf("1e-6"):
        return "normal", mp.mpf(0), mp.mpf(0), mp.mpf(1)
    if k >= 3:
        h4 = (mp.sqrt(1 + mp.mpf(1.5) * (k - 3)) - 1) / 18
        h3 = s / (6 + 36 * h4)
        return "hard", h3, h4, 1 / mp.sqrt(1 + 2 * h3 ** 2 + 6 * h4 ** 2)
    h3, h4, kappa = s / 6, (k - 3) / 24, mp.mpf(1)
    if kind == 2:
        h4 = h4 - 27 * h4 ** 2
        h3 = h3 / abs(1 + 24 * h4)
        kappa = 1 / mp.sqrt(1 + 42 * h4 ** 2 + 10 * h3 ** 2)
    return "soft", h3, h4, kappa


def single_real_root(coeffs):
    """The real root of a cubic (highest power first) when it has exactly one."""
    roots = mp.polyroots(coeffs, maxsteps=200, extraprec=200)
    real = [r.real if isinstance(r, mp.mpc) else r for r in roots
            if not isinstance(r, mp.mpc) or abs(r.imag) < mp.mpf(10) ** -40]
    return real[0] if len(real) == 1 else None


def hermite_z(par, kind, v):
    mean, sd = mp.mpf(par[0]), mp.mpf(par[1])
    form, h3, h4, kappa = hermite_coefficients(par, kind)
    v = mp.mpf(v)
    if form == "normal":
        return mean + sd * v
    if form == "hard":
        return mean + sd * kappa * (v + h3 * (v * v - 1) + h4 * (v ** 3 - 3 * v))
    x = single_real_root([h4, h3, -(1 + 3 * h4), v - h3])
    if x is None:
        return None
    return mean + sd * kappa * (x if kind == 1 else x - 6 * h3 * h4)


def hermite_v(par, kind, z):
    """(V, dV/dZ) at z, or None where the model is not one-to-one."""
    mean, sd = mp.mpf(par[0]), mp.mpf(par[1])
    form, h3, h4, kappa = hermite_coefficients(par, kind)
    z = mp.mpf(z)
    if form == "normal":
        return (z - mean) / sd, 1 / sd
    if form == "hard":
        x = single_real_root([h4, h3, 1 - 3 * h4, -(h3 + (z - mean) / (sd * kappa))])
        if x is None:
            return None
        slope = 1 + 2 * h3 * x + 3 * h4 * (x * x - 1)
        return (x, 1 / (sd * kappa * slope)) if slope > 0 else None
    y = (z - mean) / sd if kind == 1 else 6 * h3 * h4 + (z - mean) / (sd * kappa)
    dy = 1 / sd if kind == 1 else 1 / (sd * kappa)
    slope = 1 - 2 * h3 * y - 3 * h4 * (y * y - 1)
    if slope <= 0:
        return None
    return y - h3 * (y * y - 1) - h4 * (y ** 3 - 3 * y), slope * dy


def one_to_one(par, kind):
    """Whether the transformation is monotone on the whole line: the derivative
    of the polynomial in V (or in y) has no real zero."""
    form, h3, h4, kappa = hermite_coefficients(par, kind)
    if form == "normal":
        return True
    if form == "hard":  # 3 h4 x^2 + 2 h3 x + (1 - 3 h4) > 0
        return 4 * h3 ** 2 - 12 * h4 * (1 - 3 * h4) < 0
    return 4 * h3 ** 2 - 12 * h4 * (-3 * h4 - 1) < 0  # -3 h4 y^2 - 2 h3 y + (1 + 3 h4) > 0


def hermite_lines(rng):
    lu = lambda lo, hi: math.exp(rng.uniform(math.log(lo), math.log(hi)))
    sets = []
    for _ in range(16):
        kurt = rng.choice([lu(2.2, 2.99), lu(3.01, 12.0)])
        sets.append((rng.uniform(-100, 100), lu(0.01, 100), rng.uniform(-0.6, 0.6), kurt))
    sets += [(0.0, 1.0, 0.3, 3.0 + 1e-5), (0.0, 1.0, -0.2, 3.0 - 1e-5), (5.0, 2.0, 0.5, 3.001),
             (5.0, 2.0, 0.0, 3.5), (-3.0, 0.5, 0.0, 2.5), (0.0, 1.0, 0.0, 3.0), (1e3, 10.0, 1.0, 6.0)]
    lines = []
    for par in sets:
        par = tuple(float(p) for p in par)
        for kind in (1, 2):
            if not one_to_one(par, kind):
                continue  # refused by the library's constraint, as it must be
            for v in VS:
                z = hermite_z(par, kind, v)
                if z is None:
                    continue
                zf = float(z)
                got = hermite_v(par, kind, zf)
                if got is None:
                    continue
                vz, dvdz = got
                F, Q = mp.ncdf(vz), mp.ncdf(-vz)
                if not (F > TINY and Q > TINY):
                    continue
                lines.append("    {%d, {%s}, %s, %s, %s, %s, %s, %s}," % (
                    kind, ", ".join(fmt(p) for p in par), fmt(v), fmt(zf), fmt(vz), fmt(F), fmt(Q),
                    fmt(mp.npdf(vz) * dvdz)))
    return lines


# ---- Multidimensional normal -------------------------------------------------

def mno_lines(rng):
    dims = [1, 2, 3, 5, 8, 13, 40, 2, 4]
    par_values, factor_values, vec_values, cases = [], [], [], []
    for case, n in enumerate(dims):
        by_corr = case % 2
        sd = [math.exp(rng.uniform(math.log(0.01), math.log(100))) for _ in range(n)]
        if case == 7:  # nearly dependent pair
            corr = [[1.0, 0.999], [0.999, 1.0]]
        else:
            a = [[rng.gauss(0, 1) for _ in range(n)] for _ in range(n)]
            c = [[sum(a[i][k] * a[j][k] for k in range(n)) + (0.05 * n if i == j else 0.0) for j in range(n)]
                 for i in range(n)]
            corr = [[round(c[i][j] / math.sqrt(c[i][i] * c[j][j]), 12) if i != j else 1.0 for j in range(n)]
                    for i in range(n)]
        means = [rng.uniform(-1e3, 1e3) for _ in range(n)]
        if by_corr:
            par = [corr[i][j] for i in range(n) for j in range(i + 1, n)] + sd + means
            cov = mp.matrix(n, n)
            for i in range(n):
                for j in range(n):
                    cov[i, j] = mp.mpf(corr[i][j]) * mp.mpf(sd[i]) * mp.mpf(sd[j])
        else:
            covd = [[corr[i][j] * sd[i] * sd[j] for j in range(n)] for i in range(n)]
            par = [covd[i][j] for i in range(n) for j in range(i, n)] + means
            cov = mp.matrix(n, n)
            for i in range(n):
                for j in range(n):
                    cov[i, j] = mp.mpf(covd[min(i, j)][max(i, j)])
        lower = mp.cholesky(cov)  # cov = L L', so the upper factor is U = L'
        factor = [lower[j, i] for j in range(n) for i in range(j + 1)]  # column j: U(1..j, j) = L(j, 1..j)
        v = [rng.choice(VS) for _ in range(n)]
        z = [mp.mpf(means[i]) + sum(lower[i, j] * mp.mpf(v[j]) for j in range(i + 1)) for i in range(n)]
        zf = [float(x) for x in z]
        # V of the rounded Z: the forward substitution L V = Z - mu.
        vz = []
        for i in range(n):
            s = sum(lower[i, j] * vz[j] for j in range(i))
            vz.append((mp.mpf(zf[i]) - means[i] - s) / lower[i, i])
        cases.append("    {%d, %d, %d, %d, %d}," % (n, by_corr, len(par_values), len(factor_values),
                                                    len(vec_values)))
        par_values += [float(p) for p in par]
        factor_values += [float(f) for f in factor] + [float(m) for m in means]
        vec_values += [item for i in range(n) for item in (v[i], zf[i], float(vz[i]))]
    out = ["struct MnoCase { int n; int byCorrelation; int parAt; int factorAt; int vectorAt; };",
           "inline constexpr MnoCase kMnoCases[] = {"] + cases + ["};"]
    for name, values in (("kMnoPar", par_values), ("kMnoFactor", factor_values), ("kMnoVectors", vec_values)):
        out.append("inline constexpr double %s[] = {" % name)
        for i in range(0, len(values), 4):
            out.append("    " + " ".join(fmt(x) + "," for x in values[i:i + 4]))
        out.append("};")
    return out


# ---- Spline ------------------------------------------------------------------------

def de_boor(k, t, c, x):
    """Value at x of the spline of order k (degree k - 1) on knots t with coefficients c."""
    m = len(c)
    j = k - 1
    while j < m - 1 and not (t[j] <= x < t[j + 1]):
        j += 1
    d = [mp.mpf(c[j - k + 1 + r]) for r in range(k)]
    for r in range(1, k):
        for i in range(k - 1, r - 1, -1):
            idx = j - k + 1 + i
            alpha = (x - t[idx]) / (t[idx + k - r] - t[idx])
            d[i] = (1 - alpha) * d[i - 1] + alpha * d[i]
    return d[k - 1]


def spline_sets(rng):
    sets = []
    for case in range(8):
        k = 4 if case % 2 == 0 else 5
        lo = rng.uniform(-100, 100)
        width = math.exp(rng.uniform(math.log(0.1), math.log(100)))
        hi = lo + width
        interior = sorted(lo + width * rng.uniform(0.05, 0.95) for _ in range(rng.randint(1, 8)))
        t = [lo] * k + interior + [hi] * k
        m = len(t) - k
        steps = [rng.uniform(0.2, 1.0) for _ in range(m - 1)]
        if case % 4 >= 2:  # density 0 at both bounds
            steps[0] = 0.0
            steps[-1] = 0.0
        total = sum(steps)
        c = [0.0]
        for s in steps[:-1]:
            c.append(c[-1] + s / total)
        c.append(1.0)
        sets.append((k, t, c))
    return sets


def spline_lines(rng):
    cp_values, cases, points = [], [], []
    for n_set, (k, t, c) in enumerate(spline_sets(rng)):
        m = len(c)
        cd = [(k - 1) * (c[i] - c[i - 1]) / (t[i + k - 1] - t[i]) for i in range(1, m)]
        cp = [k, k - 1, m, m - 1] + t + t[1:-1] + c + cd
        cases.append("    {%d, %d}," % (len(cp_values), len(cp)))
        cp_values += [float(x) for x in cp]
        tm = [mp.mpf(x) for x in t]
        cm = [mp.mpf(x) for x in c]
        comp = [1 - x for x in cm]
        dm = [(k - 1) * (cm[i] - cm[i - 1]) / (tm[i + k - 1] - tm[i]) for i in range(1, m)]
        ref = BSpline(np.array(t), np.array(c), k - 1)
        lo, hi = tm[0], tm[-1]

        def tails(x):
            return de_boor(k, tm, cm, x), de_boor(k, tm, comp, x)

        for v in VS:
            target_f, target_q = mp.ncdf(v), mp.ncdf(-v)
            a, b = lo, hi
            for _ in range(220):  # bisection in the smaller tail
                mid = (a + b) / 2
                F, Q = tails(mid)
                if (F < target_f) if v <= 0 else (Q > target_q):
                    a = mid
                else:
                    b = mid
            zf = float((a + b) / 2)
            if not (lo < zf < hi):
                continue
            F, Q = tails(mp.mpf(zf))
            if not (F > TINY and Q > TINY):
                continue
            assert abs(float(ref(zf)) - float(F)) < 1e-13, (zf, float(F))
            dens = de_boor(k - 1, tm[1:-1], dm, mp.mpf(zf))
            points.append("    {%d, %s, %s, %s, %s, %s, %s}," % (
                n_set, fmt(v), fmt(zf), fmt(phi_inv(F, Q)), fmt(F), fmt(Q), fmt(dens)))
    out = ["struct SplineSet { int cpAt; int ncp; };", "inline constexpr SplineSet kSplineSets[] = {"]
    out += cases + ["};", "inline constexpr double kSplineCp[] = {"]
    for i in range(0, len(cp_values), 4):
        out.append("    " + " ".join(fmt(x) + "," for x in cp_values[i:i + 4]))
    out += ["};", "struct SplinePoint { int set; double v, z, vz, F, Q, dens; };",
            "inline constexpr SplinePoint kSplinePoints[] = {"] + points + ["};"]
    return out


def main():
    rng = random.Random(20261215)
    lines = ["// Generated by model_sweep_fixture.py (mpmath at 60 digits; SciPy's BSpline as",
             "// a check of the spline values). Do not edit.",
             "#pragma once", "",
             "// Hermite: {kind, {mean, sd, skewness, kurtosis}, V, Z (the fractile at V",
             "// rounded), VZ (the exact V of that double Z), F, Q = 1 - F, density at Z}.",
             "struct HermiteCase { int kind; double par[4]; double v, z, vz, F, Q, dens; };",
             "inline constexpr HermiteCase kHermiteCases[] = {"]
    lines += hermite_lines(rng) + ["};", "",
                                   "// Multidimensional normal: input values at parAt (covariances, or correlations",
                                   "// and standard deviations, then means), the exact computation values at",
                                   "// factorAt, and n triples (V, Z rounded, exact V of the rounded Z) at vectorAt."]
    lines += mno_lines(rng)
    lines += ["", "// Spline: computation parameters at cpAt; points {set, V, Z (the fractile at V",
              "// rounded), VZ (the exact V of that double Z), F, Q, density at Z}."]
    lines += spline_lines(rng)
    print("\n".join(lines))


main()
