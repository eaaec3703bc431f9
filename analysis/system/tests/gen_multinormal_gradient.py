#!/usr/bin/python3
"""Writes multinormal_gradient_reference.inc: the derivatives of
ln P(Y_1 <= c_1, ..., Y_n <= c_n) with respect to the limits and the
correlations for one-factor correlations rho_ij = l_i l_j, by SciPy's
adaptive quadrature over the factor z, with s_i = sqrt(1 - l_i^2) and
x_i(z) = (c_i - l_i z)/s_i:

  P           = int phi(z) prod_k PHI(x_k) dz
  dP/dc_i     = int phi(z) phi(x_i)/s_i prod_{k != i} PHI(x_k) dz
  dP/drho_ij  = d2P/dc_i dc_j (Plackett's identity)
              = int phi(z) phi(x_i)/s_i phi(x_j)/s_j prod_{k != i, j} PHI(x_k) dz

each divided by P."""
import numpy as np
from scipy import integrate, stats

CASES = [
    ([-1.0, -0.5, -1.5, -0.2, -1.0, -0.8], [0.7, 0.5, 0.6, 0.4, 0.8, 0.3]),
    ([-2.0, -2.2, -2.4, -2.6, -2.8, -3.0, -2.5, -2.1], [0.8, 0.83, 0.86, 0.89, 0.92, 0.95, 0.97, 0.99]),
    # Nearly certain: the complement is summed from its disjoint parts.
    ([2.5, 2.7, 3.0, 2.2, 2.8, 2.4], [0.9, 0.8, 0.7, 0.85, 0.6, 0.95]),
]


def integral(c, l, density):
    c = np.array(c)
    l = np.array(l)
    s = np.sqrt(1.0 - l * l)

    def f(z):
        x = (c - l * z) / s
        v = stats.norm.cdf(x)
        d = stats.norm.pdf(x) / s
        out = v.copy()
        for i in density:
            out[i] = d[i]
        return stats.norm.pdf(z) * np.prod(out)

    return integrate.quad(f, -12, 12, epsabs=0, epsrel=1e-12, limit=400, points=[-3, 0, 3])[0]


def complement(c, l):
    """1 - P, integrated as the union of the exceedances so that it keeps its digits."""
    c = np.array(c)
    l = np.array(l)
    s = np.sqrt(1.0 - l * l)

    def f(z):
        x = (c - l * z) / s
        return stats.norm.pdf(z) * -np.expm1(np.sum(stats.norm.logcdf(x)))

    return integrate.quad(f, -12, 12, epsabs=0, epsrel=1e-12, limit=400, points=[-3, 0, 3])[0]


def fmt(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


print("// Written by gen_multinormal_gradient.py: one-factor correlations")
print("// rho_ij = l_i l_j; lnp, d ln P/d c_i and d ln P/d rho_ij (row-major n by n,")
print("// zero diagonal).")
print("struct GradientCase {")
print("  int n;")
print("  double c[8];")
print("  double l[8];")
print("  double lnp;")
print("  double dc[8];")
print("  double drho[64];")
print("};")
print("inline constexpr GradientCase kGradientCases[] = {")
for c, l in CASES:
    n = len(c)
    p = integral(c, l, [])
    lnp = float(np.log1p(-complement(c, l)))
    dc = [integral(c, l, [i]) / p for i in range(n)]
    dr = [0.0 if i == j else integral(c, l, [i, j]) / p for i in range(n) for j in range(n)]
    print("    {%d, %s, %s, %r, %s, %s}," % (n, fmt(c), fmt(l), lnp, fmt(dc), fmt(dr)))
print("};")
