#!/usr/bin/python3
"""Reference values of data/formula_calls.jnl, computed independently of KESTRA.

1. g1 = 3 + 0.1 (a - b)^2 - (a + b)/sqrt(2) over two standard normals: in
   y1 = (a + b)/sqrt(2), y2 = (a - b)/sqrt(2) it is 3 + 0.2 y2^2 - y1, the
   parabola y1 = 3 + 0.2 y2^2 of vertex distance 3 and curvature 0.4, so the
   asymptotic (Breitung) SORM probability is Phi(-3)/sqrt(1 + 3 * 0.4).
2. g2 = x1^3 + x2^3 - 18 over x1 = 10 + 5 u1, x2 = 9.9 + 5 u2: the design
   point from the optimality conditions u = lambda grad g(u), g = 0 (mpmath
   at 40 digits), the curvature of the limit state there as the Hessian of
   g(u) on the tangent over |grad g|, and Breitung's probability.
"""
import mpmath as mp

mp.mp.dps = 40
print("parabola  SORM %.10e" % (mp.ncdf(-3) / mp.sqrt(1 + 3 * mp.mpf("0.4"))))

m1, m2, s = mp.mpf(10), mp.mpf("9.9"), mp.mpf(5)


def conditions(u1, u2, lam):
    x1, x2 = m1 + s * u1, m2 + s * u2
    return [u1 - lam * 3 * s * x1**2, u2 - lam * 3 * s * x2**2, x1**3 + x2**3 - 18]


u1, u2, lam = mp.findroot(conditions, (-1.58, -1.56, -0.001))
x1, x2 = m1 + s * u1, m2 + s * u2
beta = mp.sqrt(u1**2 + u2**2)
g1, g2 = 3 * s * x1**2, 3 * s * x2**2
norm = mp.sqrt(g1**2 + g2**2)
t1, t2 = -g2 / norm, g1 / norm
kappa = (6 * s * s * x1 * t1**2 + 6 * s * s * x2 * t2**2) / norm
print("cubic     x* %.10f %.10f  beta %.12f" % (x1, x2, beta))
print("cubic     FORM %.10e  SORM %.10e" % (mp.ncdf(-beta), mp.ncdf(-beta) / mp.sqrt(1 + beta * kappa)))
