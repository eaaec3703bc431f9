#!/usr/bin/env python3
"""Generates the gfortran reference tables of base/tests/data:
- fortran_format_cases.txt: numbers written with the edit descriptors the system uses;
- fortran_read_cases.txt: texts read as one real field of their own width (F<L>.0).

Usage: generate.py [data folder]   (default: base/tests/data)
Needs gfortran. The tables are the programs' output; never edit them by hand.
"""
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.join(HERE, "..", "..", "base", "tests", "data")

REAL_FORMATS = [
    # F editing: narrow fields, the optional leading zero, d = 0, scale factors, minimal width.
    "(F10.3)", "(F8.2)", "(F5.2)", "(F4.2)", "(F4.1)", "(F3.1)", "(F2.1)", "(F6.0)", "(F3.0)",
    "(F2.0)", "(F1.0)", "(F0.3)", "(F0.0)", "(F25.15)", "(F40.10)", "(1PF10.3)", "(-1PF10.3)",
    "(2PF12.4)", "(-3PF12.2)",
    # E and D editing: exponent widths, scale factors inside and outside the allowed range.
    "(E12.4)", "(E10.4)", "(E9.4)", "(E8.4)", "(E12.4E3)", "(E12.4E1)", "(E15.6E4)", "(E30.20)",
    "(E8.1)", "(E6.1)", "(1PE12.4)", "(2PE12.4)", "(0PE12.4)", "(-1PE12.4)", "(-3PE12.4)",
    "(-4PE12.4)", "(5PE12.4)", "(6PE12.4)", "(1PE9.2)", "(1PE12.4E3)", "(E10.0)", "(1PE10.0)",
    "(D12.4)", "(1PD14.6)", "(1PD30.23)",
    # G editing: the F/E switch, trailing blanks, narrow fields, Ee, with and without 1P.
    "(G14.6)", "(1PG14.6)", "(G10.3)", "(1PG10.3)", "(G12.4E3)", "(1PG12.4E3)", "(G8.3)",
    "(G7.3)", "(G6.3)", "(G5.3)", "(G10.1)", "(G30.24)", "(1PG30.24)", "(1PG30.23)",
    "(1PG30.11)", "(1PG34.11)", "(1PG26.11)", "(1PG24.6)", "(1PG28.6)", "(1PG11.6)",
    "(G20.11)", "(2PG14.6)", "(G10.0)",
    # Scientific and engineering forms; blanks and lower case in the format.
    "(ES14.6)", "(ES10.3E3)", "(1PES14.6)", "(EN14.6)", "(EN12.3)", "(EN9.1)",
    "( 1p g 14 . 6 )", "(f10.3)", "(1P,E12.4)",
]

DOUBLE_VALUES = [
    "0", "-0", "1", "-1", "0.5", "-0.5", "0.95", "-0.95", "9.995", "9.9995", "0.125", "0.375",
    "2.5", "1.5", "0.05", "0.0951", "0.09999", "0.099999999", "0.0999999999999", "0.1",
    "0.1000001", "3.14159265358979", "-3.14159265358979", "123.456", "-123.456", "999.5",
    "998.5", "999.4999", "99999.5", "1e5", "1e6", "1e10", "12345678.9", "1e-5", "1.5e-5",
    "2.5e20", "1e100", "-1e100", "1.234e100", "9.9999e99", "9.99996e99", "1e99", "1e-99",
    "1e-100", "1.234e-100", "-1.234e-100", "1e-300", "1e300", "1.7976931348623157e308",
    "4.9e-324", "2.2250738585072014e-308", "0.001", "-0.001", "0.004999", "0.005", "0.0049",
    "-0.0049", "6.02214076e23", "1e15", "123456789012", "0.3", "0.7", "0.3333333333333333",
    "0.6666666666666666", "1e-10", "5e-11", "99.95", "9.5", "10", "100", "1000", "0.25",
    "-0.25", "99999999999.5", "1e11", "99999999999.4", "1e12", "1e-9", "0.09995", "0.0999951",
    "7", "-7.5", "1234.5678", "0.995", "9.95", "0.0995", "99.5", "inf", "-inf", "nan",
]

FLOAT_VALUES = [
    "0", "-0", "1", "-1", "0.5", "0.95", "-0.95", "9.995", "0.1", "0.3", "0.7", "3.14159265",
    "123.456", "-123.456", "999.5", "1e-5", "1.5e-5", "2.5e20", "1e30", "-1e-30", "3.4028235e38",
    "1.17549435e-38", "1e-45", "0.09999999", "999999.5", "1234567.0", "16777217", "0.333333343",
    "0.995", "9.95", "99.5", "0.0995", "inf", "nan",
]

FLOAT_FORMATS = [
    "(F10.3)", "(F5.2)", "(F0.3)", "(E12.4)", "(E15.8)", "(1PE12.4)", "(E12.4E3)", "(G14.6)",
    "(1PG14.6)", "(1PG24.6)", "(1PG28.6)", "(1PG15.6)", "(1PG24.17)", "(G10.3)", "(1PG24.18)",
    "(ES14.6)", "(EN14.6)", "(G10.1)", "(G10.2)", "(1PG10.2)", "(EN9.1)",
]

INT_FORMATS = ["(I5)", "(I1)", "(I3)", "(I0)", "(I5.3)", "(I5.0)", "(I20)", "(I8.8)", "(I4.4)",
               "(i6)", "(I2.0)"]

INT_VALUES = ["0", "1", "-1", "42", "-42", "999", "-999", "1000", "99999", "-9999", "100000",
              "2147483647", "-2147483648", "9007199254740992", "-9007199254740992",
              "9223372036854775807", "-9223372036854775808"]


# Texts read as F<L>.0 fields: signs, points, exponent letters E/D/Q or a bare sign, embedded
# blanks (ignored), overflow and underflow, and malformed fields.
READ_TEXTS = [
    "12", "-12", "+12", "  7", "7  x", "2.5", "-.5", "5.", "1.5e3", "1.5E-3", "1.5d3", "1.5D+3",
    "1.5q2", "1.5-3", "1.5+3", "1 2", "1 . 5", "- 5", "3E10", "-3e10", "2147483647", "2147483648",
    "-2147483648", "2147483647.5", "1e400", "-1e400", "1e-400", "0.1", "123456789012345678901234567890",
    "abc1", "1abc", "1.5E", "1e", "1,5", "1.5 x", "1.2.3", "1e5.5", "E5", "1e+", "0", "-0", "00012.500",
    "9.999999999999999999e22", "4.9e-324", ".5e1", "1.5e 3", "++1", "-E3",
]


def width(fmt):
    """The w of the format's one data descriptor (after any kP scale factor)."""
    m = re.fullmatch(r"\((?:[-+]?\d+P,?)?(?:I|F|ES|EN|E|D|G)(\d+).*\)", fmt.replace(" ", "").upper())
    if not m:
        raise ValueError(fmt)
    return int(m.group(1))


# G editing switches between F and E (and between decades of F) at (10^k)(1 - 0.5/10^d), computed in
# the value's own precision: values at and beside those bounds, for each kind.
G_BOUND_FORMATS = ["(G10.1)", "(G10.2)", "(G12.3)", "(G14.6)", "(1PG14.6)", "(G20.11)"]


def g_bound_values():
    values = []
    for d in (1, 2, 3, 6, 11):
        for k in range(-1, d + 1):
            bound = 10.0 ** k * (1 - 0.5 / 10 ** d)
            for v in (bound, math.nextafter(bound, 0), math.nextafter(bound, math.inf),
                      bound * (1 - 1e-7), bound * (1 + 1e-7)):
                values.append(repr(v))
    return sorted(set(values), key=float)


def cases():
    for f in REAL_FORMATS:
        for v in DOUBLE_VALUES:
            yield "d", f, v
    for f in G_BOUND_FORMATS:
        for v in g_bound_values():
            yield "d", f, v
            yield "r", f, v
    for f in FLOAT_FORMATS:
        for v in FLOAT_VALUES:
            yield "r", f, v
    for f in INT_FORMATS:
        for v in INT_VALUES:
            yield "i", f, v


def build(tmp, name):
    exe = os.path.join(tmp, name)
    subprocess.run(["gfortran", "-O0", "-o", exe, os.path.join(HERE, name + ".f90")], check=True)
    return exe


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_DIR
    with tempfile.TemporaryDirectory() as tmp:
        # Formats hold blanks, so the program reads the fields list-directed: quote them.
        lines = "".join(f"{k} '{f}' {width(f)} {v}\n" for k, f, v in cases())
        run = subprocess.run([build(tmp, "format_cases")], input=lines, capture_output=True,
                             text=True, check=True)
        reads = subprocess.run([build(tmp, "read_cases")], input="".join(t + "\n" for t in READ_TEXTS),
                               capture_output=True, text=True, check=True)
        version = subprocess.run(["gfortran", "--version"], capture_output=True, text=True,
                                 check=True).stdout.splitlines()[0]
    with open(os.path.join(folder, "fortran_read_cases.txt"), "w") as fh:
        fh.write("# Texts read by gfortran as one real field of their own width (F<L>.0), the reference\n")
        fh.write("# for STRRDDBL. Generated by tools/fortran-format-fixtures/generate.py with " + version + ".\n")
        fh.write("# Columns, tab-separated: text in brackets, I/O status, value read (0 on error).\n")
        fh.write(reads.stdout)
    with open(os.path.join(folder, "fortran_format_cases.txt"), "w") as fh:
        fh.write("# Numbers written by gfortran, the reference for base/fortran_format.\n")
        fh.write("# Generated by tools/fortran-format-fixtures/generate.py with " + version + ".\n")
        fh.write("# Columns, tab-separated: kind (d REAL(8), r REAL(4) read from the literal, i INTEGER(8)),\n")
        fh.write("# format, value literal, written field in brackets or 'error' when gfortran refuses.\n")
        fh.write(run.stdout)


if __name__ == "__main__":
    main()
