#!/usr/bin/python3
"""Writes polynomial_roots_reference.csv: roots of monic cubics and quartics
computed by mpmath.polyroots at 60 significant digits, the reference for the
closed-form root routines' tests.

Each line: degree; the coefficients after the leading 1 (a, b, c[, d]); then the
roots as real and imaginary parts, ordered by real part, then imaginary part.
Coefficients are short decimals, so the C++ test reads the same doubles.
Run: /usr/bin/python3 polynomial_roots_reference.py > polynomial_roots_reference.csv
"""
import mpmath

mpmath.mp.dps = 60

CUBICS = [
    ("-6", "11", "-6"),          # 1, 2, 3
    ("0", "0", "-1"),            # cube roots of unity
    ("1", "1", "1"),             # -1, ±i
    ("-1", "-1", "1.5"),
    ("0", "-7", "6"),            # 1, 2, -3
    ("2.5", "-3.25", "0.125"),
    ("1000", "-0.5", "2"),       # widely spread magnitudes
    ("0", "1e6", "3"),
    ("-0.3", "0.02", "-0.0005"),
    ("4", "5", "2.0001"),        # near a double root
    ("0", "0", "8"),
    ("-3", "0", "0"),            # 0, 0, 3 with a zero double root via p != 0
    ("7", "-2", "-14"),
]

QUARTICS = [
    ("-10", "35", "-50", "24"),  # 1, 2, 3, 4
    ("0", "0", "0", "-1"),       # ±1, ±i
    ("0", "-5", "0", "4"),       # ±1, ±2 (q = 0)
    ("1", "1", "1", "1"),        # fifth roots of unity but 1
    ("0", "0", "0", "4"),        # 1 ± i, -1 ± i
    ("2", "-3", "4", "-5"),
    ("-1.5", "0.75", "2.25", "-0.125"),
    ("10", "0.5", "-3", "7"),
    ("0", "3", "0", "-4"),       # ±1, ±2i
    ("1", "-7", "-1", "6"),      # 1, -1, 2, -3
    ("0.1", "0.2", "0.3", "0.4"),
    ("-20", "150", "-500", "624"),  # 4, 6, 5 ± i
    ("3", "-0.5", "100", "2"),
    ("0", "-2", "0", "1.25"),
]


def roots_of(coefficients):
    values = [mpmath.mpf(1)] + [mpmath.mpf(c) for c in coefficients]
    roots = mpmath.polyroots(values, maxsteps=500, extraprec=400)
    roots = [mpmath.mpc(r) for r in roots]
    return sorted(roots, key=lambda r: (float(r.real), float(r.imag)))


def main():
    for group in (CUBICS, QUARTICS):
        for coefficients in group:
            fields = [str(len(coefficients))] + list(coefficients)
            for r in roots_of(coefficients):
                fields.append(mpmath.nstr(r.real, 20))
                fields.append(mpmath.nstr(r.imag, 20))
            print(";".join(fields))


if __name__ == "__main__":
    main()
