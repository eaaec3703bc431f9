#!/usr/bin/python3
"""Reference values of the crossing-rate tests (crossing_rate_test.cpp).

Closed forms of the out-crossing rate of a linearised limit state g of
standard normal processes (Rice's formula: nu = f_g(0) E[(-gdot)^+ | g = 0])
and of the Poisson first passage, evaluated with SciPy and mpmath; the
parallel system by differentiating SciPy's bivariate normal distribution.
Run: /usr/bin/python3 crossing_rate_references.py
"""
import mpmath as mp
import numpy as np
from scipy import integrate, stats

mp.mp.dps = 30
phi, Phi = stats.norm.pdf, stats.norm.cdf


def positive_part_mean(mu, sigma):
    """E[W^+] for W ~ N(mu, sigma^2)."""
    return mu * Phi(mu / sigma) + sigma * phi(mu / sigma)


print("Rice, one linear face, beta 3:  %.10e" % (phi(3) * phi(0)))
# g = 3 - X (1 + 0.1 t): on the face at time t0 the rate of -gdot.
for t0 in (0.0, 5.0):
    s = 1 + 0.1 * t0
    b = 3 / s
    # -gdot / s = 0.1 X / s + Xdot with X = b on the face.
    print("3 - X(1 + 0.1 t) at t0 = %g:     %.10e" % (t0, phi(b) * positive_part_mean(0.1 * b / s, 1.0)))
print("3 + 0.1 t - X:                   %.10e" % (phi(3) * positive_part_mean(-0.1, 1.0)))

# Mean over [0, 10] of phi(3 + 0.1 t) c, c = E[(Xdot - 0.1)^+].
c = positive_part_mean(-0.1, 1.0)
rate = lambda t: phi(3 + 0.1 * t) * c
for n, a, b in ((6, 0.0, 10.0), (41, 0.0, 10.0), (5, 2.0, 6.0), (2, 0.0, 10.0)):
    t = np.linspace(a, b, n)
    w = np.full(n, (b - a) / (n - 1))
    w[0] = w[-1] = (b - a) / (n - 1) / 2
    print("trapezoid %2d points on [%g, %g] / 10: %.10e" % (n, a, b, np.sum(w * rate(t)) / 10))
exact = integrate.quad(rate, 0, 10, epsabs=1e-16, epsrel=1e-13)[0] / 10
print("exact mean over [0, 10]:         %.10e  (closed form %.10e)" % (exact, c * (Phi(4) - Phi(3))))

# Intersection {X1 > 2} and {X2 > 1.5}, corr(X1, X2) = 0.5, derivatives
# independent standard normal: nu = E[Xdot^+] (-d/db1 - d/db2) P(X1 > b1, X2 > b2).
rho, b1, b2 = 0.5, 2.0, 1.5
mvn = stats.multivariate_normal(mean=[0, 0], cov=[[1, rho], [rho, 1]])
upper = lambda x, y: mvn.cdf([-x, -y])  # P(X1 > x, X2 > y) by symmetry
h = 1e-4
d1 = (upper(b1 + h, b2) - upper(b1 - h, b2)) / (2 * h)
d2 = (upper(b1, b2 + h) - upper(b1, b2 - h)) / (2 * h)
print("intersection rate (bivariate):   %.10e" % (-(d1 + d2) * phi(0)))
q = np.sqrt(1 - rho * rho)
print("intersection rate (closed form): %.10e" % (phi(0) * (phi(b1) * Phi((rho * b1 - b2) / q) + phi(b2) * Phi((rho * b2 - b1) / q))))
# The union enters where the intersection of the complements is left.
lower = lambda x, y: mvn.cdf([x, y])  # P(X1 < x, X2 < y)
e1 = (lower(b1 + h, b2) - lower(b1 - h, b2)) / (2 * h)
e2 = (lower(b1, b2 + h) - lower(b1, b2 - h)) / (2 * h)
print("union rate (bivariate):          %.10e" % ((e1 + e2) * phi(0)))
print("union rate (nu1 + nu2 - nu12):   %.10e" % (phi(0) * (phi(b1) + phi(b2)) + (d1 + d2) * phi(0)))
# A time derivative that does not depend on the point: -gdot = 0.1 on the
# face of beta 3.
print("constant derivative 0.1, beta 3: %.10e" % (0.1 * phi(3)))


def first_passage(lnp0, nut, m, n):
    q0 = 1 - mp.e ** lnp0
    return 1 - q0 ** m * mp.e ** (-m * n * nut / q0)


print("Poisson, P0 = PHI(-3), nu T = 10 phi(3) phi(0): %.10e" % first_passage(mp.log(mp.ncdf(-3)), 10 * mp.npdf(3) * mp.npdf(0), 1, 1))
for lnp0, nut, m, n in ((mp.log(mp.ncdf(-3)), mp.mpf("0.0176805171185202"), 1, 1), (mp.log(mp.mpf("0.2")), mp.mpf("0.5"), 2, 3)):
    pf = first_passage(lnp0, nut, m, n)
    dl = mp.diff(lambda x: mp.log(first_passage(x, nut, m, n)), lnp0)
    dn = mp.diff(lambda x: mp.log(first_passage(lnp0, x, m, n)), nut)
    print("M %d N %d: ln Pf %.15e  d/dlnP0 %.15e  d/dnuT %.15e" % (m, n, mp.log(pf), dl, dn))
# P0 = 0: Pf = 1 - exp(-M N nu T), d ln Pf / d(nu T) = M N exp(-M N nu T) / Pf.
nut = mp.mpf("0.01")
pf = 1 - mp.e ** (-nut)
print("P0 = 0, nu T = 0.01: ln Pf %.15e  d/dnuT %.15e" % (mp.log(pf), mp.e ** (-nut) / pf))

# g = R - X with a time-invariant R ~ N(3, s): the first passage given R = r,
# its index beta(r) = -PHI^-1(Pf(r)), the outer first-order analysis over
# (u, U) of beta(3 + s u) - U (index min over u of |(u, beta(3 + s u))|), and
# the exact mean of Pf(R) beside it.
def first_passage_given(r, T=10):
    p0 = mp.ncdf(-r)
    nu = mp.npdf(r) * mp.npdf(0)
    return 1 - (1 - p0) * mp.exp(-nu * T / (1 - p0))


def first_passage_index(r):
    return -mp.sqrt(2) * mp.erfinv(2 * first_passage_given(r) - 1)


for s in (mp.mpf("0.3"), mp.mpf("0.001")):
    squared = lambda u: u**2 + first_passage_index(3 + s * u) ** 2
    u = mp.findroot(lambda u: mp.diff(squared, u), 0)
    mean = mp.quad(lambda u: mp.npdf(u) * first_passage_given(3 + s * u), [-9, 0, 9])
    print("R ~ N(3, %s): outer first order %s, mean %s" % (s, mp.nstr(mp.ncdf(-mp.sqrt(squared(u))), 12),
                                                        mp.nstr(mean, 12)))

# The crossing rate of g = R - X, R ~ N(3, s) constant in time: R - X is
# normal with standard deviation k = sqrt(1 + s^2), so nu = phi(0) phi(3/k)/k.
# The outer first-order analysis gives the same: its limit state 3 + s u - U
# is linear (the inner index of R - X at a fixed r is r).
for s in (mp.mpf("0.001"), mp.mpf("0.3")):
    k = mp.sqrt(1 + s * s)
    print("rate of R - X, R ~ N(3, %s):  %s" % (s, mp.nstr(mp.npdf(0) * mp.npdf(3 / k) / k, 12)))
