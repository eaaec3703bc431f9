#!/usr/bin/python3
"""Reference tables of the axis tests, worked out in exact decimal arithmetic
from the closed forms of the scales, ticks, nice limits and label formats,
never from the library's output. Written as axes_cases.inc.

  axes_references.py            print the table
  axes_references.py --check    fail when the kept axes_cases.inc differs

The inputs are single-precision numbers (the library's reals): each is
taken as the exact value of its float32, so the reference sees what the
library sees.

Closed forms:
- Scale of an axis: s = (page upper - page lower) / (upper - lower), page of
  data v = page lower + (v - lower) s.
- First tick: the first multiple of the step at or beyond the lower limit in
  the axis's direction, a lower limit within 1e-4 of a step (1e-2 once the
  limit is beyond 1000 steps) past a multiple counting as on it:
  f = step * ceil(lower / step - tolerance); beyond 32000 steps f = lower.
- Tick count: the multiples of the step from f to the upper limit, a
  multiple within 1e-4 of a step beyond it counted: floor((upper - f) / step
  + 1e-4) + 1.
- Whole-number limits: floor(lo) and ceil(hi), a limit within 1e-5 of a whole
  number toward zero taken as that number.
- Nice step for m intervals: d = (hi - lo) / m = r 10^e with 1 <= r < 10; the
  step is 1, 2, 5 or 10 times 10^e as r lies below sqrt 2, sqrt 10, sqrt 50
  or above; the limits the multiples of the step at or outside [lo, hi]
  (within 2e-5 of a step), except that an upper limit between -1 and 0 steps
  goes to one step above zero.
- Label format: E the decimal exponent and k the significant digits (at most
  5) of step, b and a (values below 1e-30, or of a lower exponent than the
  step, left out); integer digits max(E + 1, 1) (+1 for a sign), decimals
  k - E - 1; integer form when no decimals and the digits fit in maxsig + 5,
  fixed point when digits + decimals + 1 fit, else exponent form.
- Number texts: Python's %d, %.*f and %.*E of the value, the fixed-point
  form without its leading zero when the width leaves no room for it.
"""
import math
import os
import pathlib
import sys
from decimal import ROUND_CEILING, ROUND_FLOOR, Decimal, getcontext

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

getcontext().prec = 80
HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, 'axes_cases.inc')


def f32(text):
    """The exact value of the float32 nearest to the decimal text."""
    return Decimal(float(np.float32(float(text))))


def cfloat(value):
    """A C++ float literal holding value (to float32 precision)."""
    v = float(np.float32(float(value)))
    if v == 0:
        return '0.0F'
    text = '%.9g' % v
    if '.' not in text and 'e' not in text:
        text += '.0'
    return text + 'F'


def ceil(d):
    return int(d.to_integral_value(rounding=ROUND_CEILING))


def floor(d):
    return int(d.to_integral_value(rounding=ROUND_FLOOR))


# ---- scales ------------------------------------------------------------------
# (lower, upper, step, page lower, page upper)
SCALE_CASES = [
    ('0', '10', '2', '0.15', '0.85'),
    ('0.5', '10', '2', '0.15', '0.85'),
    ('10', '0', '-2', '0.15', '0.85'),
    ('4.00005', '10', '1', '0.15', '0.85'),
    ('4.5', '10', '1', '0.15', '0.85'),
    ('-3.5', '3.5', '1', '0.1', '0.9'),
    ('-2.75', '-0.1', '0.25', '0.2', '0.6'),
    ('1500.005', '1510', '1', '0.15', '0.85'),
    ('1.0e9', '1.000001e9', '64', '0.15', '0.85'),
    ('3.3e-30', '1.03e-29', '1e-30', '0.15', '0.85'),
    ('-2.5e37', '3.1e37', '5e36', '0', '1'),
    ('1e-6', '5e-6', '1e-6', '0.15', '0.85'),
    ('0.001', '0.0001', '-0.0002', '0.3', '0.7'),
    ('-300', '300', '100', '0.15', '0.85'),
    ('300', '-300', '-50', '0.15', '0.85'),
    ('-300', '300', '1', '0.15', '0.85'),
    ('0.1', '0.7', '0.1', '0.15', '0.85'),
]


def scale_case(lower, upper, step, plo, pup):
    lo, up, st, pl, pu = f32(lower), f32(upper), f32(step), f32(plo), f32(pup)
    s = (pu - pl) / (up - lo)
    q = lo / st
    if abs(q) >= 32000:
        first = lo
    else:
        tol = Decimal('1e-4') if abs(q) <= 1000 else Decimal('1e-2')
        first = st * ceil(q - tol)
    count = floor((up - first) / st + Decimal('1e-4')) + 1
    return '    {%s, %s, %s, %s, %s, %.17g, %d, %.17g, %.17g, %.17g},' % (
        cfloat(lower), cfloat(upper), cfloat(step), cfloat(plo), cfloat(pup), first, count, s, st * s,
        s * (first - lo))


# ---- whole-number and nice limits ---------------------------------------------
NIGLAB_CASES = [('-2.5', '3.2'), ('2.000004', '7.9999'), ('-3.7', '-3.1'), ('-300', '300'), ('-299.5', '299.2'),
                ('0.3', '0.4'), ('-1e-6', '1e-6'), ('-37.999995', '38.5')]


def whole(d, up):
    t = Decimal(int(d))  # toward zero
    if abs(d - t) <= Decimal('1e-5'):
        return int(t)
    return ceil(d) if up else floor(d)


def niglab_case(lo, hi):
    a, b = f32(lo), f32(hi)
    return '    {%s, %s, %d, %d},' % (cfloat(lo), cfloat(hi), whole(a, False), whole(b, True))


# (lo, hi, m)
NICLAB_CASES = [
    ('0', '7.3', 5), ('-5', '-0.5', 5), ('0', '1', 5), ('0', '100', 10), ('1', '9', 1), ('0.13', '0.87', 4),
    ('-123.4', '567.8', 5), ('1e-30', '9e-30', 5), ('-3e37', '3e37', 5), ('2.5e-38', '3.0e-38', 5),
    ('0.0012', '0.0047', 7), ('-1e6', '1e6', 1000), ('-8.5', '-2.5', 3), ('999', '1001', 5),
]


def niclab_case(lo, hi, m):
    a, b = f32(lo), f32(hi)
    d = (b - a) / m
    e = floor(d.log10())
    p = Decimal(10) ** e
    r = d / p
    if r < Decimal(2).sqrt():
        step = p
    elif r < Decimal(10).sqrt():
        step = 2 * p
    elif r < Decimal(50).sqrt():
        step = 5 * p
    else:
        step = 10 * p
    k = floor(a / step + Decimal('2e-5'))
    lo2 = min(k * step, a)
    q = b / step
    k = 1 if -1 < q < 0 else ceil(q - Decimal('2e-5'))
    hi2 = max(k * step, b)
    return '    {%s, %s, %d, %.17g, %.17g, %.17g},' % (cfloat(lo), cfloat(hi), m, lo2, hi2, step)


# ---- label formats -------------------------------------------------------------
# (a, b, step) as decimal texts
NICFMT_CASES = [
    ('0', '10', '2'), ('0', '1', '0.25'), ('1e-6', '5e-6', '1e-6'), ('1', '10000', '1'), ('0.01', '10000', '0.01'),
    ('-1', '1', '0.5'), ('-5', '1', '1'), ('0', '100000', '10000'), ('-0.5', '0.5', '0.1'), ('0', '1.2345', '0.0005'),
    ('-300', '300', '100'), ('1e-300', '1e300', '1e-300'), ('1e20', '5e20', '1e20'), ('0.1', '0.7', '0.1'),
    ('123456', '123459', '1'), ('-1e-5', '1e-5', '5e-6'), ('0', '0', '0'),
]


def digits(v):
    """Decimal exponent E and significant digits k (at most 5) of v."""
    d = abs(Decimal(v)).normalize()
    return d.adjusted(), min(len(d.as_tuple().digits), 5)


def nicfmt(a, b, step):
    maxint = maxdec = maxsig = 0
    e0 = 0
    for n, v in enumerate((step, b, a)):
        if abs(Decimal(v)) < Decimal('1e-30'):
            continue
        E, k = digits(v)
        if n == 0:
            e0 = E
        if E < e0:
            continue
        maxdec = max(maxdec, k - E - 1)
        ints = max(E + 1, 1)
        maxint = max(maxint, ints + 1 if Decimal(v) < 0 else ints)
        maxsig = max(maxsig, k)
    if Decimal(a) < 0 and maxint <= 1:
        maxint = 1
    limit = maxsig + 5
    if maxint <= limit and maxdec == 0:
        return 1, maxint, 0
    if maxint + maxdec + 1 <= limit:
        return 2, maxint + maxdec + 1, maxdec
    return 3, (7 if limit == 6 else limit) + (1 if Decimal(a) < 0 else 0), 1 if maxsig == 1 else maxsig - 1


def nicfmt_case(a, b, step):
    return '    {"%s", "%s", "%s", %d, %d, %d},' % ((a, b, step) + nicfmt(a, b, step))


# Decade labels: NIGFMT of exponents a, b is the format of 10^trunc(a) .. 10^trunc(b)
# at a step of the smaller power (a descending axis has a above b).
NIGFMT_CASES = [('0', '4'), ('-2', '4'), ('-300', '301'), ('2.7', '5.2'), ('-1.5', '0'), ('3', '6'), ('-6', '-2'),
                ('1', '-2'), ('4', '0')]


def nigfmt_case(a, b):
    A = '1e%d' % int(Decimal(a))
    B = '1e%d' % int(Decimal(b))
    step = A if Decimal(A) < Decimal(B) else B
    return '    {%s, %s, %d, %d, %d},' % ((cfloat(a), cfloat(b)) + nicfmt(A, B, step))


# ---- number texts ----------------------------------------------------------------
# (value, mode, width, decimals)
NUMTXT_CASES = [
    ('0.5', 2, 2, 1), ('0.5', 2, 3, 1), ('-0.5', 2, 3, 1), ('-0.5', 2, 4, 1), ('10', 1, 2, 0), ('-2.5', 1, 2, 0),
    ('2.5', 1, 2, 0), ('0.25', 2, 4, 2), ('1e-6', 3, 7, 1), ('1000', 3, 7, 1), ('0.01', 3, 7, 1),
    ('-123.25', 2, 7, 2), ('0.75', 2, 3, 2), ('12345', 1, 5, 0), ('3.1', 2, 5, 3), ('-0.04', 2, 3, 1),
    ('1e30', 1, 5, 0), ('6.02e23', 3, 8, 2),
]


def numtxt(value, mode, width, decimals):
    v = float(np.float32(float(value)))
    if mode == 1:
        r = math.floor(abs(v) + 0.5) * (1 if v >= 0 else -1)
        if abs(r) >= 2 ** 31:
            return '*' * 30
        return str(int(r))
    if mode == 2:
        s = '%.*f' % (decimals, v)
        if decimals == 0:
            s += '.'
        if width - decimals == 1 and 0 < v < 1 and s.startswith('0'):
            s = s[1:]
        elif width - decimals == 2 and -1 < v < 0 and s.startswith('-0'):
            s = '-' + s[2:]
        return s
    return '%.*E' % (decimals, v)


def numtxt_case(value, mode, width, decimals):
    return '    {%s, %d, %d, %d, "%s"},' % (cfloat(value), mode, width, decimals, numtxt(value, mode, width, decimals))


def table():
    out = ['// Generated by axes_references.py; do not edit.', '',
           '// {lower, upper, step, page lower, page upper, first tick, tick count, scale, page step,'
           ' page offset of the first tick}',
           'const ScaleCase kScaleCases[] = {']
    out += [scale_case(*c) for c in SCALE_CASES]
    out += ['};', '', '// {lo, hi, whole lo, whole hi}', 'const WholeCase kWholeCases[] = {']
    out += [niglab_case(*c) for c in NIGLAB_CASES]
    out += ['};', '', '// {lo, hi, m, nice lo, nice hi, step}', 'const NiceCase kNiceCases[] = {']
    out += [niclab_case(*c) for c in NICLAB_CASES]
    out += ['};', '', '// {a, b, step, mode, width, decimals}', 'const FormatCase kFormatCases[] = {']
    out += [nicfmt_case(*c) for c in NICFMT_CASES]
    out += ['};', '', '// {a, b (exponents), mode, width, decimals}', 'const DecadeFormatCase kDecadeFormatCases[] = {']
    out += [nigfmt_case(*c) for c in NIGFMT_CASES]
    out += ['};', '', '// {value, mode, width, decimals, text}', 'const TextCase kTextCases[] = {']
    out += [numtxt_case(*c) for c in NUMTXT_CASES]
    out += ['};', '']
    return '\n'.join(out)


def main():
    text = table()
    if '--check' in sys.argv[1:]:
        # Exact: every number comes from decimal arithmetic at 80 digits and
        # float32 values, never from libm or NumPy's vector routines.
        return 0 if reference_check.check_file(TABLE, text, exact=True) else 1
    sys.stdout.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
