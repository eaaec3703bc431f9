#!/usr/bin/python3
"""Writes special_regions_mpmath.inc: sweeps of the regions where the special
functions are hardest, each point with the exact function value at the double
arguments, computed with mpmath at 60 digits (more where the arguments need
it) and rounded to 17 significant digits:

- Gamma up to its true overflow bound (and the first doubles beyond it);
- the cotangent next to its zeros (odd multiples of pi/2) and at any size;
- psi next to its positive zero, ln Gamma next to its zeros 1 and 2;
- the upper incomplete gamma function with a next to a negative integer and
  x < 1, where the value overflows for small x;
- D9LGIT for large a a little above x, where its continued fraction needs
  more than its 200 terms;
- the incomplete beta ratio with a parameter beyond 3.7e306.

Usage: python3 special_regions_fixture.py > special_regions_mpmath.inc
Needs mpmath.
"""

import math
import random
import sys

from mpmath import mp, mpf

import special_sweep_fixture as sweep

mp.dps = 60
RNG = random.Random(20261214)
sweep.RNG = RNG  # the samplers borrowed from the sweep draw from this seed

lit = sweep.lit
dlit = sweep.dlit
logu = sweep.logu
signed = sweep.signed

# The largest double whose gamma function is a double.
GAMMA_TOP = 171.6243769563027
PSI_ZERO = None  # set in main


def near(center, lo, hi):
    """A double next to the mpmath number center, at a distance drawn
    log-uniformly from [lo, hi] on either side (the sum rounded once)."""
    return float(center + signed(lo, hi))


def cot_zero():
    """A double next to (k + 1/2) pi, |x| in [1e3, 2.4e6]."""
    k = int(logu(1e3, 2.4e6) / math.pi)
    c = (mpf(k) + mpf(1) / 2) * mp.pi
    if RNG.random() < 0.5:
        c = -c
    return (near(c, 1e-12, 1e-3),)


def gamma_top():
    """x in [160, GAMMA_TOP], denser next to the top."""
    if RNG.random() < 0.5:
        return (GAMMA_TOP - logu(1e-13, 0.02),)
    return (RNG.uniform(160.0, GAMMA_TOP),)


def gamic_near_negative_integer():
    n = RNG.randint(1, 60)
    return (-n + signed(1e-15, 1e-3), logu(1e-20, 1.0))


def lgit_point():
    a = logu(860.0, 8e7)
    x = a * RNG.uniform(0.85, 0.99)
    return (a, x, float(mp.loggamma(mpf(a) + 1)))


def huge_beta():
    big = logu(3.745194030134e306, 1.7e308)
    other = logu(1e-10, 1e15)
    x = sweep.unit_interval()
    return (x, big, other) if RNG.random() < 0.5 else (x, other, big)


def fixed(points):
    """A sampler that gives the listed arguments in turn."""
    it = iter(points)
    return lambda: next(it)


def lgit_reported():
    a, x = 859.7018127911812, 845.6807804889115
    return [(a, x, float(mp.loggamma(mpf(a) + 1)))]


def build():
    return [
        ("DGAMMA", "x", [("160 <= x <= the overflow bound", gamma_top, 80),
                         ("reported arguments", fixed([(171.62,), (GAMMA_TOP,), (171.61447887172968,)]), 3),
                         ("10 < x < 160", lambda: (logu(10.0, 160.0),), 60)]),
        ("DCOT", "x", [("next to a zero, |x| in [1e3, 2.4e6]", cot_zero, 200),
                       ("|x| in [1e-3, 1e3]", lambda: (signed(1e-3, 1e3),), 100),
                       ("|x| in [1e3, 1e300]", lambda: (signed(1e3, 1e300),), 100),
                       ("reported arguments", fixed([(1421402.6005424168,), (5e15,), (1e16,)]), 3)]),
        ("DPSI", "x", [("within 1e-9 of the zero", lambda: (near(PSI_ZERO, 1e-17, 1e-9),), 100),
                       ("1.1 <= x <= 1.9", lambda: (RNG.uniform(1.1, 1.9),), 60),
                       ("reported arguments", fixed([(1.461632144968362,)]), 1)]),
        ("DLNGAM", "x", [("within 1e-8 of 1", lambda: (near(mpf(1), 1e-17, 1e-8),), 80),
                         ("within 1e-8 of 2", lambda: (near(mpf(2), 1e-16, 1e-8),), 80),
                         ("0.5 <= x <= 3", lambda: (RNG.uniform(0.5, 3.0),), 80),
                         ("reported arguments", fixed([(0.99999999999999978,)]), 1)]),
        ("DGAMIC", "a x", [("a within 1e-3 of a negative integer, x < 1", gamic_near_negative_integer, 300),
                           ("reported arguments", fixed([(-48.000161782937305, 5.549283231532394e-19)]), 1)]),
        ("D9LGIT", "a x algap1", [("a in [860, 8e7], x/a in [0.85, 0.99]", lgit_point, 60),
                                  ("reported arguments", fixed(lgit_reported()), 1)]),
        ("DBETAI", "x p q", [("p or q in [3.7e306, 1.7e308]", huge_beta, 60),
                             ("reported arguments",
                              fixed([(0.5, 3.745194030134e306, 2.0), (0.5, 2.0, 3.745194030134e306),
                                     (0.5, 4e306, 2.0), (0.5, 2.0, 4e306)]), 4)]),
    ]


def reference(name, args):
    m = [mpf(v) for v in args]
    if name == "DGAMMA":
        return mp.gamma(m[0])
    if name == "DCOT":
        return mp.cot(m[0])
    if name == "DPSI":
        return mp.digamma(m[0])
    if name == "DLNGAM":
        return mp.loggamma(m[0])
    if name == "DGAMIC":
        return mp.gammainc(m[0], m[1], mp.inf)
    if name == "D9LGIT":
        # -x - ALGAP1 + ln M, M = P(a, x) Gamma(a + 1) e^x x^-a, with the
        # ALGAP1 given (a double).
        a, x, algap1 = m
        lnP = sweep.log_gamma_ratio(a, x, lower=True)
        return -x - algap1 + lnP + mp.loggamma(a + 1) + x - a * mp.log(x)
    raise ValueError(name)


def main():
    global PSI_ZERO
    PSI_ZERO = mp.findroot(mp.digamma, mpf("1.4616321449683623"))
    out = []
    w = out.append
    w("// Generated by special_regions_fixture.py (mpmath, 60 digits, seed 20261214); do not edit.")
    w("// Each value is the exact function value at the double arguments given; a value")
    w("// beyond the double range is written as it is (the test decides what it expects).")
    w("#pragma once")
    w("")
    w("#include \"numerics/tests/special_functions/special_sweep_mpmath.inc\"")
    w("")
    w("namespace kestra::mpmath_regions {")
    w("")
    w("using mpmath_sweep::kInf;")
    w("using mpmath_sweep::SweepPoint;")
    w("")
    sweep.write_functions(w, build(), reference)
    w("}  // namespace kestra::mpmath_regions")
    print("\n".join(out))


if __name__ == "__main__":
    main()
