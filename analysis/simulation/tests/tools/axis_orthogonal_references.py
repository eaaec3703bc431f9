#!/usr/bin/env python3
"""Reference probabilities of the axis-orthogonal simulation tests, by mpmath
quadrature (20 digits), printed for the constants in axis_orthogonal_test.cpp.

Intersection of the parabola 3 - u2 + 0.05 u1^2 < 0 and the plane
3 - (u2 + u3)/sqrt 2 < 0 in three standard normal variables:
  P = int phi(u1) int_{3 + 0.05 u1^2}^oo phi(u2) PHI(u2 - 3 sqrt 2) du2 du1.
The parabola alone: int phi(u1) PHI(-(3 + 0.05 u1^2)) du1.
The linearisation of the intersection at its joint design point, two planes
at reliability index 3 with correlation 1/sqrt 2:
  P1 = int_3^oo phi(y) PHI(-(3 - y/sqrt 2) sqrt 2) dy.
"""
import mpmath as mp

mp.mp.dps = 20
phi = mp.npdf
Phi = mp.ncdf


def parabola():
    return mp.quad(lambda u1: phi(u1) * Phi(-(3 + mp.mpf('0.05') * u1 ** 2)), [-mp.inf, 0, mp.inf])


def intersection():
    c = 3 * mp.sqrt(2)

    def inner(u1):
        lo = 3 + mp.mpf('0.05') * u1 ** 2
        return mp.quad(lambda u2: phi(u2) * Phi(u2 - c), [lo, lo + 2, lo + 6, mp.inf])

    return mp.quad(lambda u1: phi(u1) * inner(u1), [-mp.inf, -4, 0, 4, mp.inf])


def linearised():
    r = 1 / mp.sqrt(2)
    return mp.quad(lambda y: phi(y) * Phi(-(3 - r * y) / mp.sqrt(1 - r * r)), [3, 5, mp.inf])


if __name__ == "__main__":
    print("linearised   %.10e" % linearised())
    print("parabola     %.10e" % parabola())
    print("intersection %.10e" % intersection())
