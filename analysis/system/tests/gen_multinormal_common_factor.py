#!/usr/bin/python3
"""Writes multinormal_common_factor_reference.inc: multinormal probabilities
P(Y_1 <= c_1, ..., Y_n <= c_n) of one-factor correlations rho_ij = l_i l_j
and their derivatives, by quadrature over the factor z with
s_i = sqrt(1 - l_i^2) and x_i(z) = (c_i - l_i z)/s_i:

  P           = int phi(z) prod_k PHI(x_k) dz                (mpmath, 40 digits)
  1 - P       = int phi(z) (1 - prod_k PHI(x_k)) dz          (mpmath, 40 digits)
  dP/dc_i     = int phi(z) phi(x_i)/s_i prod_{k != i} PHI(x_k) dz
  dP/drho_ij  = d2P/dc_i dc_j (Plackett's identity)
              = int phi(z) phi(x_i)/s_i phi(x_j)/s_j prod_{k != i, j} PHI(x_k) dz

the derivatives by SciPy's adaptive quadrature to 1e-12, each divided by P;
the pairs' derivatives for the first, middle and last three events. The
breakpoints of the quadratures are the steps of the conditional
probabilities, z = c_i / l_i."""
import mpmath as mp
import numpy as np
from scipy import integrate, stats

mp.mp.dps = 40


def spaced(n, a, b):
    return [a + (b - a) * k / (n - 1) for k in range(n)]


CASES = [
    # The parallel system of twenty members of the program's tests.
    ("twenty members, 1.7e-4", [-(2.0 + k / 19) for k in range(20)], spaced(20, 0.8, 0.99)),
    # Far in the tail: the integrand is carried as its logarithm.
    ("twelve members far in the tail", spaced(12, -5.0, -6.0), spaced(12, 0.5, 0.9)),
    # Nearly certain: 1 - P is integrated so that a union keeps its digits.
    ("a hundred nearly certain events", spaced(100, 3.5, 4.5), spaced(100, 0.6, 0.97)),
    ("eight events certain to 1e-9", spaced(8, 6.0, 7.0), spaced(8, 0.6, 0.9)),
    # Loadings of both signs, one of nought and one of 1 - 1e-6, whose step
    # is 1.4e-3 wide.
    ("mixed loadings", [-0.5, 0.3, 1.0, -1.0, 0.2, 0.8], [0.999999, -0.7, 0.3, 0.0, -0.99, 0.5]),
]


def points(c, l):
    return sorted({max(-30.0, min(30.0, ci / li)) for ci, li in zip(c, l) if li != 0.0} | {-3.0, 0.0, 3.0})


def mp_integral(c, l, complement):
    c = [mp.mpf(x) for x in c]
    l = [mp.mpf(x) for x in l]
    s = [mp.sqrt(1 - x * x) for x in l]

    def f(z):
        prod = mp.mpf(1)
        for ci, li, si in zip(c, l, s):
            prod *= mp.ncdf((ci - li * z) / si)
        return mp.npdf(z) * ((1 - prod) if complement else prod)

    nodes = [-mp.inf] + [mp.mpf(p) for p in points(c, l)] + [mp.inf]
    return mp.quad(f, nodes, maxdegree=10)


def sp_integral(c, l, density):
    c = np.array(c)
    l = np.array(l)
    s = np.sqrt(1.0 - l * l)

    def f(z):
        x = (c - l * z) / s
        terms = stats.norm.logcdf(x)
        for i in density:
            terms[i] = stats.norm.logpdf(x[i]) - np.log(s[i])
        return np.exp(stats.norm.logpdf(z) + np.sum(terms))

    return integrate.quad(f, -40, 40, epsabs=0, epsrel=1e-12, limit=2000, points=points(c, l))[0]


def fmt(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


print("// Written by gen_multinormal_common_factor.py: one-factor correlations")
print("// rho_ij = l_i l_j; ln P, ln (1 - P), d ln P/d c_i and d ln P/d rho_ij of the")
print("// pairs listed (i, j, value).")
print("struct CommonFactorCase {")
print("  const char* name;")
print("  int n;")
print("  double c[100];")
print("  double l[100];")
print("  double lnp;")
print("  double lnq;")
print("  double dc[100];")
print("  int pairs;")
print("  double drho[36][3];")
print("};")
print("inline constexpr CommonFactorCase kCommonFactorCases[] = {")
for name, c, l in CASES:
    n = len(c)
    p = mp_integral(c, l, False)
    q = mp_integral(c, l, True)
    scale = float(p)
    dc = [sp_integral(c, l, [i]) / scale for i in range(n)]
    chosen = sorted({0, 1, 2, n // 2, n - 2, n - 1})
    pairs = [(i, j, sp_integral(c, l, [i, j]) / scale) for i in chosen for j in chosen if i < j]
    print('    {"%s", %d, %s, %s, %r, %r, %s, %d, {%s}},' % (
        name, n, fmt(c), fmt(l), float(mp.log(p)), float(mp.log(q)), fmt(dc), len(pairs),
        ", ".join("{%d, %d, %r}" % (i, j, float(v)) for i, j, v in pairs)))
print("};")
