#!/usr/bin/python3
"""Writes ../data/calculator_reference.inc: reference values for the
calculator's built-in functions, its power operator and its random generator.

Values of functions with a closed form come from mpmath at 40 digits. The
functions the calculator computes by the Abramowitz and Stegun approximations
(stdnormdist 26.2.17, stdnorminv 26.2.23, gamma 6.1.36) get two references:
the true value with the approximation's published error bound, and the
approximation itself evaluated here at 40 digits with a tight tolerance. The
random generator's sequence comes from a port of its description, seeded
through the C library's srand/rand for the setseed cases.

Run: /usr/bin/python3 gen_calculator_reference.py  (--check compares only)
"""
import ctypes
import math
import os
import sys

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "calculator_reference.inc")


def g17(x):
    return repr(float(x))


def exact(name, args, value, tol=1e-14):
    """A case with a relative tolerance (absolute below 1)."""
    return (name, args, float(value), tol)


def phi(x):
    return mp.exp(-x * x / 2) / mp.sqrt(2 * mp.pi)


def as_26_2_17(x):
    x = mp.mpf(x)
    if x == 0:
        return mp.mpf("0.5")
    t = 1 / (1 + mp.mpf("0.2316419") * abs(x))
    poly = t * (mp.mpf("0.31938153") + t * (mp.mpf("-0.356563782") + t * (mp.mpf("1.781477937") + t * (
        mp.mpf("-1.821255978") + t * mp.mpf("1.330274429")))))
    q = phi(x) * poly
    return q if x < 0 else 1 - q


def as_26_2_23(p):
    p = mp.mpf(p)
    if p == mp.mpf("0.5"):
        return mp.mpf(0)
    q = p if p < 0.5 else 1 - p
    t = mp.sqrt(-2 * mp.log(q))
    x = t - (mp.mpf("2.515517") + mp.mpf("0.802853") * t + mp.mpf("0.010328") * t * t) / (
        1 + mp.mpf("1.432788") * t + mp.mpf("0.189269") * t * t + mp.mpf("0.001308") * t ** 3)
    return -x if p < 0.5 else x


AS_6_1_36 = ["-0.577191652", "0.988205891", "-0.897056937", "0.918206857", "-0.756704078",
             "0.482199394", "-0.193527818", "0.035868343"]


def as_6_1_36(x):
    x = mp.mpf(x)
    factor = mp.mpf(1)
    divisor = mp.mpf(1)
    if x < 1:
        divisor = x
        x += 1
    while x > 2:
        x -= 1
        factor *= x
    b = x - 1
    poly = mp.mpf(0)
    for c in reversed(AS_6_1_36):
        poly = (poly + mp.mpf(c)) * b
    return factor * (1 + poly) / divisor


def cases():
    out = []
    # name, arguments, value, tolerance (relative, absolute below 1)
    for x in [0.0, -2.5, 3.25, 1e300]:
        out.append(exact("abs", [x], abs(x)))
    for x in [-1.0, -0.5, 0.0, 0.3, 1.0]:
        out.append(exact("acos", [x], mp.acos(x)))
        out.append(exact("asin", [x], mp.asin(x)))
    for x in [-10.0, -1.0, 0.0, 0.5, 100.0]:
        out.append(exact("atan", [x], mp.atan(x)))
    for x in [0.0, 1.0, -2.0, 10.0]:
        out.append(exact("cos", [x], mp.cos(x)))
        out.append(exact("sin", [x], mp.sin(x)))
        out.append(exact("tan", [x], mp.tan(x)))
    for x in [-20.0, -1.0, 0.0, 1.0, 2.5, 700.0]:
        out.append(exact("exp", [x], mp.exp(x)))
    for x in [-1.25, 2.75, 0.0, -3.0, 7.0]:
        out.append(exact("frac", [x], x - math.floor(x)))
    for x in [-2.7, 2.7, -0.5, 1e10]:
        out.append(exact("int", [x], math.trunc(x)))
    for x in [1e-5, 0.5, 1.0, 2.0, 10.0, 1e100]:
        out.append(exact("log", [x], mp.log(x)))
        out.append(exact("log10", [x], mp.log10(x)))
    out.append(exact("max", [3.0, 7.0, 5.0], 7.0))
    out.append(exact("max", [-4.0], -4.0))
    out.append(exact("min", [3.0, 7.0, -5.0, 0.0], -5.0))
    for a, b in [(7.0, -2.0), (-7.0, 2.0), (7.5, 2.0), (-7.5, -2.0), (1e6 + 0.5, 3.0)]:
        out.append(exact("mod", [a, b], mp.mpf(a) - int(mp.mpf(a) / b) * b))
    for x in [0.0, 2.0, 16.0, 1e-300]:
        out.append(exact("sqrt", [x], mp.sqrt(x)))
    # Densities: closed forms.
    for x in [0.0, 1.0, -2.5, 8.0, 40.0]:
        out.append(exact("stdnormdens", [x], phi(x), 1e-14))
    for x, m, s in [(0.0, 0.0, 1.0), (10.0, 10.0, 2.0), (1.0, -1.0, 0.5), (3.0, 2.0, 4.0)]:
        out.append(exact("normaldens", [x, m, s], phi((mp.mpf(x) - m) / s) / s, 1e-14))
    # Normal distribution function: the approximation to 1e-14, the true
    # value within the published bound 7.5e-8 (absolute).
    for x in [-6.0, -2.0, -0.5, 0.0, 0.25, 1.0, 1.96, 3.0, 8.0]:
        out.append(("stdnormdist", [x], float(as_26_2_17(x)), 1e-14))
        out.append(("stdnormdist~", [x], float(mp.ncdf(x)), 7.5e-8))
    for x, m, s in [(10.0, 10.0, 2.0), (12.0, 10.0, 2.0), (-1.0, 0.0, 0.5)]:
        z = (mp.mpf(x) - m) / s
        out.append(("normaldist", [x, m, s], float(as_26_2_17(z)), 1e-14))
        out.append(("normaldist~", [x, m, s], float(mp.ncdf(z)), 7.5e-8))
    # Inverse: the approximation, and the true fractile within 4.5e-4.
    for p in [1e-10, 0.001, 0.025, 0.3, 0.5, 0.7, 0.975, 0.999]:
        out.append(("stdnorminv", [p], float(as_26_2_23(p)), 1e-14))
        out.append(("stdnorminv~", [p], float(mp.sqrt(2) * mp.erfinv(2 * mp.mpf(p) - 1)), 4.5e-4))
    for p, m, s in [(0.5, 10.0, 2.0), (0.9, 1.0, 3.0)]:
        out.append(("normalinv", [p, m, s], float(m + s * as_26_2_23(p)), 1e-14))
        out.append(("normalinv~", [p, m, s], float(m + s * mp.sqrt(2) * mp.erfinv(2 * mp.mpf(p) - 1)),
                    4.5e-4 * s))
    # Gamma: the polynomial (published coefficients) to 1e-13 relative, the
    # true value within 3e-7 relative (the recurrences keep the relative
    # error of the polynomial, apart from rounding).
    for x in [0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 10.5, 30.0, 170.5]:
        out.append(("gamma", [x], float(as_6_1_36(x)), 1e-13))
        out.append(("gamma~", [x], float(mp.gamma(x)), 3.5e-7))
    # Complementary incomplete gamma. From x = a + 1 on the continued
    # fraction converges to 1e-8 relative; below, gamma(a) less the lower
    # function's series carries the polynomial's error, 3e-7 gamma(a).
    for a, x in [(1.0, 1.0), (2.0, 1.0), (3.0, 2.0), (0.5, 2.0), (2.5, 4.0), (0.0, 1.5), (5.0, 10.0),
                 (1.0, 30.0), (2.0, 3.0), (3.5, 300.0)]:
        out.append(("ingamma~", [a, x], float(mp.gammainc(a, x)), 1e-7))
    for a, x in [(2.0, 0.1), (10.0, 0.1), (50.0, 10.0), (100.0, 100.0), (0.5, 0.01), (3.0, 0.5),
                 (0.1, 1.0)]:
        ref = mp.gammainc(a, x)
        out.append(("ingamma~", [a, x], float(ref), float(3.5e-7 * mp.gamma(a) / max(1, abs(ref)))))
    out.append(("ingamma~", [1.0, 0.0], 1.0, 3.5e-7))
    out.append(("ingamma~", [4.0, 0.0], 6.0, 3.5e-7))
    return out


POWERS = [
    (2.0, 3.0, 8.0), (2.0, 0.5, math.sqrt(2.0)), (-2.0, 2.0, 4.0), (-2.0, 3.0, -8.0), (0.0, 0.0, 1.0),
    (0.0, 2.0, 0.0), (4.0, -0.5, 0.5), (2.111, 3.0, float(mp.mpf(2.111) ** 3)), (-0.5, -2.0, 4.0),
    (10.0, 0.0, 1.0),
]


def uniform_sequence(a, b, c, n):
    m = 1 << 30
    seq = []
    for _ in range(n):
        c = (129 * c + 907633385) % (1 << 32)
        al, bl, ah, bh = a % m, b % m, a // m, b // m
        lo, hi = al + bl, ah + bh
        if lo >= m:
            lo += bl
            hi += bh
        if hi >= 4:
            hi -= 4
            lo += 99
        if lo >= m:
            lo -= m
            hi += 1
        if hi >= 4:
            hi -= 4
            lo += 99
        nb = (lo + hi * m) % (1 << 32)
        a, b = b, nb
        seq.append((c ^ b) / 2.0 ** 32)
    return seq


def seeded_state(seed):
    libc = ctypes.CDLL("libc.so.6")
    libc.srand(ctypes.c_uint(seed))
    return [libc.rand() for _ in range(3)]


def render():
    lines = ["// Generated by tests/tools/gen_calculator_reference.py; do not edit.",
             "// Built-in cases: name (a trailing ~ marks the true value, compared within",
             "// the approximation's bound), arguments, value, tolerance (relative, absolute",
             "// below 1).",
             "inline const CalcReferenceCase kCalcReferenceCases[] = {"]
    for name, args, value, tol in cases():
        lines.append("    {\"%s\", {%s}, %s, %s}," % (name, ", ".join(g17(a) for a in args), g17(value), repr(tol)))
    lines.append("};")
    lines.append("// Power operator: x, y, x**y.")
    lines.append("inline const double kCalcReferencePowers[][3] = {")
    for x, y, v in POWERS:
        lines.append("    {%s, %s, %s}," % (g17(x), g17(y), g17(v)))
    lines.append("};")
    state = (123456789, 987654321, 55555)
    lines.append("// The generator from A, B, C = %d, %d, %d: the first uniform numbers." % state)
    lines.append("inline const unsigned kCalcReferenceState[3] = {%du, %du, %du};" % state)
    lines.append("inline const double kCalcReferenceUniforms[] = {")
    for u in uniform_sequence(*state, 12):
        lines.append("    %s," % g17(u))
    lines.append("};")
    a, b, c = seeded_state(5)
    lines.append("// The generator after setseed(5) (srand(5), three draws of rand).")
    lines.append("inline const double kCalcReferenceSeed5[] = {")
    for u in uniform_sequence(a, b, c, 4):
        lines.append("    %s," % g17(u))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    text = render()
    if "--check" in sys.argv:
        # Compared as text: the values come from mpmath at 40 digits, exact
        # arithmetic and the integer generator, rounded once to double; no
        # libm or vector routine is involved.
        with open(OUT) as f:
            if f.read() != text:
                print("calculator_reference.inc differs from the generator")
                return 1
        return 0
    with open(OUT, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
