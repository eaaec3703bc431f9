#!/usr/bin/python3
"""Writes multinormal_integration_reference.inc: multinormal probabilities
P(Y_1 <= c_1, ..., Y_n <= c_n) to far more digits than the tests ask for, by
mpmath quadrature at 30 (bivariate) and 20 (trivariate) digits:

- bivariate: the integral over x < h (the smaller limit, down to h - 40) of
  phi(x) PHI((k - rho x)/sqrt(1 - rho^2)), split around the step x = k/rho of
  a correlation near +-1;
- trivariate: the integral over x < c1 of phi(x) times the bivariate
  probability of events 2 and 3 conditioned on Y_1 = x;
- one-factor correlations rho_ij = l_i l_j (any dimension): the integral over
  z of phi(z) prod PHI((c_i - l_i z)/sqrt(1 - l_i^2)).

- unions of exceedances with one-factor correlations: one minus that
  integral.

The moderate cases are cross-checked against SciPy's multivariate normal
distribution function (Genz's integration). Also written: the two-, three-
and six-event systems of linear limit states run through the dispatcher
(unit normals and reliability indices, with the intersection probability and,
for two events and the six-event series system, the union's)."""
import math

import mpmath as mp
import numpy as np
from scipy.stats import multivariate_normal


def steps(step, width, lo, hi):
    # A correlation near +-1 makes the conditional probability a step of the
    # given width: points either side of it, inside (lo, hi).
    return [step + d * width for d in (-1000, -100, -30, -10, -3, -1, 0, 1, 3, 10, 30, 100, 1000)
            if lo < step + d * width < hi]


def phi2(h, k, rho):
    h, k, rho = mp.mpf(h), mp.mpf(k), mp.mpf(rho)
    if h > k:
        h, k = k, h
    if rho == 0:
        return mp.ncdf(h) * mp.ncdf(k)
    s = mp.sqrt((1 - rho) * (1 + rho))
    f = lambda x: mp.npdf(x) * mp.ncdf((k - rho * x) / s)
    # Below h - 40 the density is far below every probability of the tables.
    points = [h - d for d in (40, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1)] + [h]
    points += steps(k / rho, s / abs(rho), h - 40, h)
    return mp.quad(f, sorted(set(points)))


def phi3(c, r):
    c = [mp.mpf(x) for x in c]
    order = sorted(range(3), key=lambda i: c[i])
    i, j, k = order
    r = [[mp.mpf(x) for x in row] for row in r]
    r12, r13, r23 = r[i][j], r[i][k], r[j][k]
    c1, c2, c3 = c[i], c[j], c[k]
    s2, s3 = mp.sqrt(1 - r12 ** 2), mp.sqrt(1 - r13 ** 2)
    r23c = (r23 - r12 * r13) / (s2 * s3)
    f = lambda x: mp.npdf(x) * phi2((c2 - r12 * x) / s2, (c3 - r13 * x) / s3, r23c)
    points = [c1 - d for d in (40, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1)] + [c1]
    if r12 != 0:
        points += steps(c2 / r12, s2 / abs(r12), c1 - 40, c1)
    if r13 != 0:
        points += steps(c3 / r13, s3 / abs(r13), c1 - 40, c1)
    return mp.quad(f, sorted(set(points)))


def one_factor(c, lam):
    def f(z):
        v = mp.npdf(z)
        for ci, li in zip(c, lam):
            v *= mp.ncdf((mp.mpf(ci) - mp.mpf(li) * z) / mp.sqrt(1 - mp.mpf(li) ** 2))
        return v
    return mp.quad(f, [mp.mpf("-inf"), -8, -4, 0, 4, 8, mp.mpf("inf")])


def scipy_cdf(c, r):
    return float(multivariate_normal.cdf(np.array(c), mean=np.zeros(len(c)), cov=np.array(r),
                                         abseps=1e-13, releps=1e-9, maxpts=20_000_000))


def factor_matrix(lam):
    n = len(lam)
    return [[1.0 if i == j else lam[i] * lam[j] for j in range(n)] for i in range(n)]


mp.mp.dps = 30
bivariate = [
    # The system of two linear events, beta 3 and 3.5.
    (-3.0, -3.5, 0.5), (-3.0, -3.5, 0.3), (-3.0, -3.5, 0.7), (-3.0, -3.5, -0.5),
    # Their complements (probabilities near 1).
    (3.0, 3.5, 0.5), (3.0, 3.5, -0.5),
    # Correlations near +-1 and near 0.
    (-2.0, -1.5, 0.999999), (-2.0, -1.5, 1.0 / 1.000000000001), (1.0, 0.5, -0.999999),
    (-1.0, 2.0, -0.999999), (-2.0, -1.5, 1e-9), (-2.0, -1.5, 0.0),
    # Very small probabilities.
    (-8.0, -8.0, 0.5), (-8.0, -8.0, -0.5), (-6.0, -5.0, -0.9), (-20.0, -15.0, 0.3), (-30.0, -30.0, 0.99),
]
# Both events nearly certain (the complement of a union far in the tail):
# 1 - P from the probabilities of the exceedances.
complements = [(8.0, 8.5, 0.5), (6.0, 7.0, -0.5), (7.0, 7.5, 0.9)]


def phi2_complement(h, k, rho):
    miss = mp.ncdf(-h) + mp.ncdf(-k) - phi2(-h, -k, rho)
    return 1 - miss


bivariate_rows = []
for h, k, rho in complements:
    bivariate_rows.append((h, k, rho, mp.log(phi2_complement(h, k, rho))))
for h, k, rho in bivariate:
    p = phi2(h, k, rho)
    if min(h, k) > -5 and abs(rho) < 0.99:
        check = scipy_cdf([h, k], [[1, rho], [rho, 1]])
        assert abs(check / float(p) - 1) < 1e-6, (h, k, rho, check, p)
    bivariate_rows.append((h, k, rho, mp.log(p)))

mp.mp.dps = 20
trivariate = [
    ([-2.0, -1.5, -1.0], [[1, 0.5, 0.3], [0.5, 1, 0.4], [0.3, 0.4, 1]]),
    ([-3.0, -3.5, -2.5], [[1, 0.5, 0.3], [0.5, 1, -0.2], [0.3, -0.2, 1]]),
    ([-1.0, 0.5, -0.5], [[1, -0.6, -0.3], [-0.6, 1, 0.5], [-0.3, 0.5, 1]]),
    ([-2.0, -1.5, -1.0], [[1, 0.999999, 0.3], [0.999999, 1, 0.3], [0.3, 0.3, 1]]),
    ([-6.0, -6.0, -6.0], [[1, 0.5, 0.5], [0.5, 1, 0.5], [0.5, 0.5, 1]]),
    ([2.0, 2.5, 3.0], [[1, 0.2, -0.4], [0.2, 1, 0.1], [-0.4, 0.1, 1]]),
]
trivariate_rows = []
tc = [6.0, 6.5, 7.0]
tr = [[1, 0.5, 0.3], [0.5, 1, -0.2], [0.3, -0.2, 1]]
miss = sum(mp.ncdf(-x) for x in tc)
for i in range(3):
    for j in range(i + 1, 3):
        miss -= phi2(-tc[i], -tc[j], tr[i][j])
miss += phi3([-x for x in tc], tr)
trivariate_rows.append((tc, tr, mp.log(1 - miss)))
for c, r in trivariate:
    p = phi3(c, r)
    if min(c) > -5 and max(abs(r[0][1]), abs(r[0][2]), abs(r[1][2])) < 0.99:
        check = scipy_cdf(c, r)
        assert abs(check / float(p) - 1) < 1e-5, (c, r, check, p)
    trivariate_rows.append((c, r, mp.log(p)))

mp.mp.dps = 30
factor_cases = [
    ([-1.0, -0.5, -1.5, -0.2, -1.0, -0.8], [0.7, 0.5, 0.6, 0.4, 0.8, 0.3]),
    ([-1.0, -0.5, -1.5, -0.3], [0.7, -0.5, 0.6, 0.4]),
    ([-2.5, -2.0, -3.0, -2.2, -2.8], [0.6, 0.5, -0.4, 0.7, 0.3]),
    ([-3.0] * 6, [0.5] * 6),
]
# Unions of exceedances Y_i > b_i, one-factor correlations: 1 - P(Y_i <= b_i
# for all i), the complement of a nearly certain intersection.
union_cases = [
    # The series system of six linear events.
    ([2.5, 2.7, 2.9, 3.1, 3.3, 3.5], [0.3, 0.4, 0.5, 0.6, 0.7, 0.8]),
    ([1.5, 2.0, 1.8, 2.2], [0.7, -0.5, 0.6, 0.4]),
    # Far in the tails: a union near 1e-12.
    ([7.0, 7.2, 7.4, 7.6, 7.8], [0.6, 0.5, -0.4, 0.7, 0.3]),
    # Highly correlated: the exceedances add up to more than one half.
    ([1.0, 1.0, 1.0, 1.0, 1.0], [0.95, 0.95, 0.95, 0.95, 0.95]),
]
union_rows = []
for b, lam in union_cases:
    u = 1 - one_factor(b, lam)
    if min(b) < 2.6:
        check = 1 - scipy_cdf(b, factor_matrix(lam))
        assert abs(check / float(u) - 1) < 1e-4, (b, lam, check, u)
    union_rows.append((b, lam, u))

factor_rows = []
for c, lam in factor_cases:
    p = one_factor(c, lam)
    if min(c) > -2.6:
        check = scipy_cdf(c, factor_matrix(lam))
        assert abs(check / float(p) - 1) < 1e-4, (c, lam, check, p)
    factor_rows.append((c, lam, mp.log(p)))

# The systems run through the dispatcher: event i is beta_i - a_i . u < 0
# with unit normals a_i.
systems = []
for b1, b2, rho in ((3.0, 3.5, 0.5), (3.0, 3.5, 0.3), (3.0, 3.5, 0.7), (3.0, 3.5, -0.5), (7.0, 7.5, 0.5)):
    a = [[1.0, 0.0], [rho, math.sqrt(1.0 - rho * rho)]]
    p = phi2(-b1, -b2, rho)
    union = mp.ncdf(-b1) + mp.ncdf(-b2) - p
    systems.append((f"two events, betas {b1} and {b2}, correlation {rho}", [b1, b2], a, p, union))
r3 = np.array(trivariate[1][1], dtype=float)
a3 = np.linalg.cholesky(r3).tolist()
systems.append(("three events", [3.0, 3.5, 2.5], a3, mp.exp(trivariate_rows[2][2]), None))
c6, lam6 = factor_cases[0]
a6 = [[lam6[i]] + [math.sqrt(1.0 - lam6[i] ** 2) if j == i else 0.0 for j in range(6)] for i in range(6)]
systems.append(("six events, one-factor correlations", [-x for x in c6], a6, mp.exp(factor_rows[0][2]), None))
# The series system of six events: the intersection is far below the union.
b6, lam6 = union_cases[0]
a6 = [[lam6[i]] + [math.sqrt(1.0 - lam6[i] ** 2) if j == i else 0.0 for j in range(6)] for i in range(6)]
systems.append(("six events, series system", b6, a6, one_factor([-x for x in b6], [-x for x in lam6]),
                union_rows[0][2]))


def num(x):
    return f"{float(x):.17g}"


with open(__file__.replace("gen_multinormal_integration.py", "multinormal_integration_reference.inc"), "w") as out:
    out.write("// Generated by gen_multinormal_integration.py (mpmath quadrature); do not edit.\n")
    out.write("struct BivariateCase {\n  double h, k, rho, lnp;\n};\n")
    out.write("inline constexpr BivariateCase kBivariateCases[] = {\n")
    for h, k, rho, lnp in bivariate_rows:
        out.write(f"    {{{num(h)}, {num(k)}, {num(rho)}, {num(lnp)}}},\n")
    out.write("};\n\n")
    out.write("struct TrivariateCase {\n  double c[3];\n  double r12, r13, r23, lnp;\n};\n")
    out.write("inline constexpr TrivariateCase kTrivariateCases[] = {\n")
    for c, r, lnp in trivariate_rows:
        out.write(f"    {{{{{', '.join(num(x) for x in c)}}}, {num(r[0][1])}, {num(r[0][2])}, {num(r[1][2])}, "
                  f"{num(lnp)}}},\n")
    out.write("};\n\n")

    def one_factor_table(struct, limits, value, table, rows):
        # Rows of n limits and n loadings (padded to 6) and one value.
        out.write(f"struct {struct} {{\n  int n;\n  double {limits}[6];\n  double l[6];\n  double {value};\n}};\n")
        out.write(f"inline constexpr {struct} {table}[] = {{\n")
        for c, lam, v in rows:
            pad = [0.0] * (6 - len(c))
            out.write(f"    {{{len(c)}, {{{', '.join(num(x) for x in c + pad)}}}, "
                      f"{{{', '.join(num(x) for x in lam + pad)}}}, {num(v)}}},\n")
        out.write("};\n\n")

    out.write("// Correlations l_i l_j.\n")
    one_factor_table("FactorCase", "c", "lnp", "kFactorCases", factor_rows)
    out.write("// Unions of the exceedances Y_i > b_i, correlations l_i l_j: the probability.\n")
    one_factor_table("UnionCase", "b", "p", "kUnionCases", union_rows)
    out.write("// Systems of linear events beta_i - a_i . u < 0 (unit normals a_i, at most 7\n")
    out.write("// coordinates); the union's probability only for two events and the series\n")
    out.write("// system.\n")
    out.write("struct LinearSystemCase {\n  const char* name;\n  int events, coordinates;\n"
              "  double beta[6];\n  double a[6][7];\n  double intersection, unionOf;\n};\n")
    out.write("inline constexpr LinearSystemCase kLinearSystems[] = {\n")
    for name, beta, a, p, union in systems:
        n, m = len(beta), len(a[0])
        rows = ", ".join("{" + ", ".join(num(x) for x in row + [0.0] * (7 - m)) + "}" for row in a)
        out.write(f"    {{\"{name}\", {n}, {m}, {{{', '.join(num(x) for x in beta)}}}, {{{rows}}}, {num(p)}, "
                  f"{num(union) if union is not None else '0.0'}}},\n")
    out.write("};\n")
