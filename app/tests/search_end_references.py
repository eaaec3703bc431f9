#!/usr/bin/python3
"""Reference values of kestra_search_end_test.sh, computed independently of KESTRA.

- kink (data/kink_max.jnl): g = Maximum(x1^2 - 8 x2 + 16, -16 x1 + x2 + 32)
  in two standard normals fails where both parts are negative. Its design
  point is the nearest point of that intersection, where both parts are 0:
  SciPy SLSQP on |u|^2 with the two parts as inequality constraints.
- paraboloid (written by the test): g = u1 - 1 +
  c (u2^2 + ... + un^2), c = 0.1, in n standard normals: the origin fails
  (g = -1), the vertex (1, 0, ..., 0) is the nearest point of the limit
  state (beta = -1) while 2c < 1. R = u2^2 + ... + un^2 is chi-square with
  n - 1 degrees of freedom, so the exact probability (what the parabolic
  SORM gives there) is the integral of Phi(1 - c r) f_chi2(r), SciPy
  quadrature. Breitung's formula for the mirrored problem gives the safe
  domain Phi(-1) (1 - 2c)^(-(n-1)/2): above 1 for n = 100.
- nested (data/nested_index.jnl): x1 ~ N(0.2, 1.1), x2 ~ LN(mean 1, sd 0.3),
  y ~ N(0, 1), r ~ Gumbel(mean 6, sd 1); pv is the reliability index of
  r - x1 - x2^2 < 0 given x1 and x2, exactly -Phi^-1(F_r(x1 + x2^2)) (one
  random variable, a monotonic limit state). The event pv - 0.5 y < 2:
  FORM by SciPy SLSQP on |u|^2 with the limit state as an equality; the
  exact probability E[Phi(4 - 2 pv)] over x1 and x2 by SciPy dblquad.
- quartic (data/quartic_ring.jnl): g = 9 - x1^4 - x2^4; at the diagonal
  point (a, a), a = (9/2)^(1/4), the curvature of the superellipse is
  F_xx / (sqrt(2) F_x) in closed form, towards the origin, so 1 + beta kappa
  = 1 - beta |kappa| there; the nearest points lie on the axes at sqrt(3).
- two regions (written by the test): x1 > 3 or x2 > 3.02, P = 1 - PHI(3)
  PHI(3.02); the paraboloid 3 - x1 - 0.1 x2^2: P = integral of
  Phi(0.1 r - 3) f_chi2_1(r), SciPy quadrature.
"""
import numpy as np
from scipy import integrate, optimize, stats


def kink():
    g1 = lambda u: u[0] ** 2 - 8 * u[1] + 16
    g2 = lambda u: -16 * u[0] + u[1] + 32
    r = optimize.minimize(lambda u: u @ u, [2.5, 3.0], jac=lambda u: 2 * u, method="SLSQP",
                          constraints=[{"type": "ineq", "fun": lambda u: -g1(u)},
                                       {"type": "ineq", "fun": lambda u: -g2(u)}],
                          options={"ftol": 1e-15, "maxiter": 1000})
    beta = np.sqrt(r.fun)
    print("kink: design point (%.10f, %.10f) beta %.10f P %.10e" % (r.x[0], r.x[1], beta, stats.norm.cdf(-beta)))


def paraboloid(n, c=0.1):
    p, err = integrate.quad(lambda r: stats.norm.cdf(1 - c * r) * stats.chi2.pdf(r, n - 1), 0, np.inf,
                            epsabs=0, epsrel=1e-12, limit=500)
    safe = stats.norm.cdf(-1) * (1 - 2 * c) ** (-(n - 1) / 2)
    print("paraboloid n %d: exact P %.10e beta %.10f (error %.1e); FORM P %.10e; Breitung's safe domain %.6e"
          % (n, p, -stats.norm.ppf(p), err, stats.norm.cdf(1), safe))


def nested():
    s2 = np.sqrt(np.log(1 + 0.3 ** 2))
    m2 = -0.5 * s2 ** 2
    scale = np.sqrt(6) / np.pi
    loc = 6 - np.euler_gamma * scale
    pv = lambda x1, x2: -stats.norm.ppf(stats.gumbel_r.cdf(x1 + x2 ** 2, loc, scale))
    g = lambda u: pv(0.2 + 1.1 * u[0], np.exp(m2 + s2 * u[1])) - 0.5 * u[2] - 2.0
    r = optimize.minimize(lambda u: u @ u, [0.3, 1.3, 1.9], jac=lambda u: 2 * u, method="SLSQP",
                          constraints=[{"type": "eq", "fun": g}], options={"ftol": 1e-15, "maxiter": 500})
    beta = np.sqrt(r.fun)
    f = lambda u2, u1: (stats.norm.cdf(4 - 2 * pv(0.2 + 1.1 * u1, np.exp(m2 + s2 * u2)))
                        * stats.norm.pdf(u1) * stats.norm.pdf(u2))
    p, err = integrate.dblquad(f, -9, 9, -9, 9, epsabs=1e-13, epsrel=1e-10)
    print("nested: FORM beta %.10f P %.10e; exact P %.10e (error %.1e)" % (beta, stats.norm.cdf(-beta), p, err))


def quartic():
    a = (9 / 2) ** 0.25
    beta = np.hypot(a, a)
    kappa = 12 * a ** 2 / (np.sqrt(2) * 4 * a ** 3)
    print("quartic: diagonal point beta %.10f, |kappa| %.10f, 1 + beta kappa %.10f; nearest %.10f"
          % (beta, kappa, 1 - beta * kappa, np.sqrt(3)))


def sampled():
    two = 1 - stats.norm.cdf(3) * stats.norm.cdf(3.02)
    p, err = integrate.quad(lambda r: stats.norm.cdf(0.1 * r - 3) * stats.chi2.pdf(r, 1), 0, np.inf,
                            epsabs=0, epsrel=1e-12, limit=500)
    print("two regions: P %.10e; paraboloid: P %.10e (error %.1e)" % (two, p, err))


kink()
quartic()
sampled()
paraboloid(3)
paraboloid(100)
nested()
