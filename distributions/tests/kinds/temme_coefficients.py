#!/usr/bin/python3
"""Prints the Taylor coefficients of e1(eta) used by kind_chi_square.cpp
(temmeCorrection), the second term of Temme's uniform expansion of the gamma
distribution in the form V = w + e0(eta)/sqrt(a) + e1(eta)/a^(3/2):

    lambda - 1 - ln(lambda) = eta^2/2 (sign of lambda - 1),
    e0(eta) = ln((lambda - 1)/eta)/eta,
    e1(eta) = (e0'(eta) - e0(eta)^2/2 + 1/12)/eta.

e1 is computed with mpmath at 120 digits on [-0.1, 0.1] and fitted by least
squares with a polynomial of degree 8; the first five coefficients are used
(the rest is below 3e-10 there). Run: /usr/bin/python3 temme_coefficients.py
"""
import mpmath as mp

mp.mp.dps = 120


def mu_of(eta):
    """lambda - 1 for eta, by Newton's steps from the series start."""
    m = eta * (1 + eta / 3 + eta ** 2 / 36)
    for _ in range(200):
        nxt = m - (m - mp.log1p(m) - eta ** 2 / 2) * (1 + m) / m
        if abs(nxt - m) < mp.mpf(10) ** -115 * abs(m):
            return nxt
        m = nxt
    return m


def e0(eta):
    return mp.log(mu_of(eta) / eta) / eta


def e1(eta):
    return (mp.diff(e0, eta) - e0(eta) ** 2 / 2 + mp.mpf(1) / 12) / eta


xs = [mp.mpf(k) / 1000 for k in range(-100, 101) if k != 0]
deg = 8
A = mp.matrix(len(xs), deg + 1)
b = mp.matrix(len(xs), 1)
for i, x in enumerate(xs):
    for j in range(deg + 1):
        A[i, j] = x ** j
    b[i] = e1(x)
c = mp.qr_solve(A, b)[0]
print(", ".join("%.17g" % float(c[j]) for j in range(5)))
print("e1(0) = 13/1620 = %.17g" % (13 / 1620))
