#!/usr/bin/env python3
"""Expected lines of the model reports of the Print menu.

The columns come from the rules of each report table at the print width 79:
the table's first column from its width formula (the quotient truncated), the
field columns from the advances, the column headings placed as the table
printer places them (integers right-aligned, reals centred, texts
left-aligned) with the dash rule under them, boxes centred in the width. The
numbers come from independent references: fractiles, distribution functions
and densities from Python's statistics.NormalDist and SciPy, correlations in
closed form, derivatives in closed form. Model facts that are not layout (the
names of variables, distributions and parameters) are inputs here.

Blank lines are left out: the tests compare a report's non-blank lines.

  gen_model_reports.py > ../model_reports_reference.inc
"""
import math
from statistics import NormalDist

from scipy import stats

W = 79


def centre(text, width=None):
    width = W if width is None else width
    text = text.rstrip()
    pad = (width - len(text)) // 2
    return (' ' * pad + text).rstrip()


def put(line, column, text):
    """TEXT into LINE from 1-based COLUMN."""
    line = line.ljust(column - 1 + len(text))
    return line[:column - 1] + text + line[column - 1 + len(text):]


def e_form(value, width=16, decimals=9):
    """Fortran 1PEw.d: one digit before the point, two-digit exponent."""
    mantissa, exponent = ('%.*E' % (decimals, value)).split('E')
    return ('%sE%+03d' % (mantissa, int(exponent))).rjust(width)


def f_form(value, width, decimals):
    return ('%.*f' % (decimals, value)).rjust(width)


class Table:
    """Fields at absolute columns: (name, kind, column, width), kind 'A'
    text, 'R' real, 'I' integer."""

    def __init__(self, fields):
        self.fields = fields

    def headings(self):
        line = ''
        for name, kind, column, width in self.fields:
            name = name.rstrip()
            if not name:
                continue
            offset = {'I': width - len(name), 'R': (width - len(name)) // 2}.get(kind, 0)
            line = put(line, column + offset, name)
        start = min(f[2] for f in self.fields)
        end = max(f[2] + f[3] - 1 for f in self.fields)
        rule = max(len(line.rstrip()), end)
        return [line.rstrip(), put('', start, '-' * (rule - start + 1))]

    def row(self, values):
        line = ''
        for (name, kind, column, width), value in zip(self.fields, values):
            if value is None:
                continue
            line = put(line, column, value if kind == 'A' else value.rjust(width))
        return line.rstrip()


def box(rows):
    inner = min(max(len(r.rstrip()) for r in rows), 75)
    border = '+' + '-' * (inner + 2) + '+'
    return [centre(l) for l in [border] + ['! ' + r.ljust(inner)[:inner] + ' !' for r in rows] + [border]]


# ---- Distribution report ---------------------------------------------------

LOW = [0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95,
       0.99, 0.999]


def definition_table():
    p = max(1, (W - 55) // 2)
    return Table([('Variable', 'A', p, 12), ('Type', 'A', p + 13, 12), ('Parameter', 'A', p + 26, 12),
                  ('Value', 'R', p + 39, 16)])


def value_table(mode):
    if mode == 0:
        p = max(1, (W - 51) // 2)
        return Table([('Fractile', 'R', p, 16), ('Distr', 'R', p + 17, 8), ('Compl', 'R', p + 26, 8),
                      ('Density', 'R', p + 35, 16)])
    p = max(1, (W - 67) // 2)
    return Table([('Fractile', 'R', p, 16), ('Distr', 'R', p + 17, 16), ('Compl', 'R', p + 34, 16),
                  ('Density', 'R', p + 51, 16)])


def distribution_head(name, dist, params, extreme=0):
    t = definition_table()
    lines = t.headings()
    for i, (pname, value) in enumerate(params):
        lines.append(t.row([name if i == 0 else None, dist if i == 0 else None, pname, e_form(value)]))
    if abs(extreme) > 1:
        # From the Value column on: " Max of" or " Min of", a blank, the count.
        text = (' Max of' if extreme > 0 else ' Min of') + ' ' + str(abs(extreme))
        lines.append(put(t.row([None, None, 'Extreme type', None]), t.fields[3][2], text).rstrip())
    return lines + box(['Distribution of ' + name])


def largest_of(name, n, points):
    """Fractiles of the largest of N standard normals, F(z) = PHI(z)^N, at
    the probabilities POINTS, with the density N PHI^(N-1) phi."""
    std = NormalDist()
    lines = distribution_head(name, 'Normal', [('Mean', 0.0), ('Stand-Dev', 1.0)], n)
    t = value_table(-1)
    lines += t.headings()
    for p in points:
        z = std.inv_cdf(p ** (1.0 / n))
        lines.append(t.row([e_form(z), e_form(p), e_form(1 - p), e_form(n * std.cdf(z) ** (n - 1) * std.pdf(z))]))
    return lines


def normal_report(name, mean, sd, mode, points=()):
    n = NormalDist(mean, sd)
    lines = distribution_head(name, 'Normal', [('Mean', mean), ('Stand-Dev', sd)])
    t = value_table(mode)
    lines += t.headings()
    if mode == 0:
        for p in LOW:
            z = n.inv_cdf(p)
            lines.append(t.row([e_form(z), f_form(p, 8, 6), f_form(1 - p, 8, 6), e_form(n.pdf(z))]))
    elif mode > 0:
        for j in range(1, mode + 1):
            v = 0.0 if mode == 1 else -4.0 + (j - 1) * 8.0 / (mode - 1)
            z = mean + sd * v
            lines.append(t.row([e_form(z), e_form(n.cdf(z)), e_form(stats.norm.sf(z, mean, sd)),
                                e_form(n.pdf(z))]))
    elif mode == -1:
        for p in points:
            if 0 < p < 1:
                z = n.inv_cdf(p)
                lines.append(t.row([e_form(z), e_form(p), e_form(1 - p), e_form(n.pdf(z))]))
    else:
        for x in points:
            lines.append(t.row([e_form(x), e_form(n.cdf(x)), e_form(stats.norm.sf(x, mean, sd)),
                                e_form(n.pdf(x))]))
    return lines


def poisson_low(name, mean):
    lines = distribution_head(name, 'Poisson', [('Mean', mean)])
    t = value_table(0)
    lines += t.headings()
    previous = None
    for p in LOW:
        z = stats.poisson.ppf(p, mean)
        if z == previous:
            continue
        previous = z
        lines.append(t.row([e_form(z), f_form(stats.poisson.cdf(z, mean), 8, 6),
                            f_form(stats.poisson.sf(z, mean), 8, 6), e_form(stats.poisson.pmf(z, mean))]))
    return lines


# ---- Correlation report ----------------------------------------------------

def correlation_table():
    p = max(1, int((W - 82) / 2))  # the quotient truncated towards zero
    return Table([('Variable 1', 'A', p, 12), ('Variable 2', 'A', p + 13, 12), ('Input', 'A', p + 26, 10),
                  ('Basic', 'A', p + 37, 14), ('Normalized', 'A', p + 52, 25)])


def correlation_report(rows, none=None):
    """ROWS of (first, second, input, basic, normalized), numbers written
    F7.4 and texts as they are; NONE the text when no row is written."""
    t = correlation_table()
    lines = box(['Correlations between variables']) + t.headings()
    for row in rows:
        lines.append(t.row([v if isinstance(v, str) or v is None else f_form(v, 7, 4) for v in row]))
    if none == 'pairs':
        lines.append(centre('Selected variables are uncorrelated'))
    elif none is not None:
        lines.append(t.row([none, 'No correlations defined', None, None, None]))
    return lines


def lognormal_sigma(mean, sd):
    return math.sqrt(math.log(1.0 + (sd / mean) ** 2))


def lognormal_normalized(rho, m1, s1, m2, s2):
    """The correlation of ln X1 and ln X2 for lognormals X1, X2 of correlation RHO."""
    return math.log(1.0 + rho * (s1 / m1) * (s2 / m2)) / (lognormal_sigma(m1, s1) * lognormal_sigma(m2, s2))


def lognormal_basic(rho, m1, s1, m2, s2):
    """The correlation of lognormals X1, X2 whose logarithms have correlation RHO."""
    return math.expm1(rho * lognormal_sigma(m1, s1) * lognormal_sigma(m2, s2)) / ((s1 / m1) * (s2 / m2))


def title_box(t1, t2='', t3=''):
    """RPTBOX: T1, a divider, T2 and T3 (blank ones left out), each centred
    within the longest."""
    texts = [t for t in (t1, t2, t3) if t.strip()]
    width = max(len(t.rstrip()) for t in texts)
    centred = [(' ' * ((width - len(t.rstrip())) // 2) + t.rstrip()) for t in texts]
    inner = min(width, 75)
    border = '+' + '-' * (inner + 2) + '+'
    rows = [border]
    for i, c in enumerate(centred):
        rows.append('! ' + c.ljust(inner)[:inner] + ' !')
        if i == 0 and t1.strip():
            rows.append(border)
    return [centre(l) for l in rows + [border]]


# ---- Event report ------------------------------------------------------------

def event_table():
    p = max(1, int((W - 95) / 2))
    return Table([('Event-type', 'A', p, 12), ('Subevent', 'A', p + 13, 12), ('Subtype', 'A', p + 26, 12),
                  ('Contents', 'A', p + 39, 40)])


def event_report(events):
    """EVENTS of (name, description, rows), each row four texts or None."""
    t = event_table()
    lines = []
    for name, desc, rows in events:
        lines += title_box('Event', name, desc) + t.headings()
        lines += [t.row(r) for r in rows]
    return lines


def pretty(value):
    """The "Pretty" form of the numbers of these models: shortest fixed form."""
    text = ('%.11f' % value).rstrip('0')
    return text + '0' if text.endswith('.') else text


# ---- Function-library report -------------------------------------------------

def library_table(width=W):
    c = max(1, (width - 79) // 2)
    return Table([('Function', 'A', c, 12), ('Dimen', 'I', c + 13, 5), ('NArg', 'I', c + 19, 5),
                  ('NOp', 'I', c + 25, 3), ('Description', 'A', c + 29, 50)])


def library_report(name, desc, functions, width=W):
    """FUNCTIONS of (name, dimension, arguments, options, description); a
    dimension or argument count of 0 is shown as "Input"."""
    global W
    saved, W = W, width
    t = library_table(width)
    lines = title_box('Sublibrary', name, desc) + t.headings()
    for f, dim, narg, nopt, d in functions:
        lines.append(t.row([f, 'Input' if dim == 0 else str(dim), 'Input' if narg == 0 else str(narg),
                            str(nopt), d]))
    W = saved
    return lines


# ---- Single-point function calculation ---------------------------------------

def value_table_point():
    c = max(1, (W - 76) // 2)
    return Table([(' ', 'A', c, 12), ('Name', 'A', c + 13, 12), ('Value', 'A', c + 26, 50)])


def function_values(name, desc, args, coords):
    """ARGS of (name, value), COORDS of (name, value or text)."""
    t = value_table_point()
    lines = title_box('Function', name, desc) + t.headings()
    for i, (a, v) in enumerate(args):
        lines.append(t.row(['Arguments:' if i == 0 else None, a, e_form(v)]))
    for i, (cn, v) in enumerate(coords):
        lines.append(t.row(['Function:' if i == 0 else None, cn, v if isinstance(v, str) else e_form(v)]))
    return lines


def gradient_table(check):
    c = max(1, (W - (72 if check else 55)) // 2)
    fields = [(' ', 'A', c, 12), ('Coordinate', 'A', c + 13, 12), ('Argument', 'A', c + 26, 12),
              ('Value', 'R', c + 39, 16)]
    if check:
        fields.append(('Numerical', 'R', c + 56, 16))
    return Table(fields)


def function_gradients(name, desc, args, coords, gradients, check=False):
    """COORDS of (coordinate name or '', value); GRADIENTS of (coordinate
    name, argument name, value[, numerical]) in coordinate-major order."""
    t = gradient_table(check)
    lines = title_box('Function', name, desc) + t.headings()
    for i, (a, v) in enumerate(args):
        lines.append(t.row(['Argument:' if i == 0 else None, None, a, e_form(v)]))
    for i, (cn, v) in enumerate(coords):
        lines.append(t.row(['Function:' if i == 0 else None, cn or None, None, e_form(v)]))
    for i, g in enumerate(gradients):
        lines.append(t.row(['Gradient:' if i == 0 else None, g[0] or None, g[1]] + [e_form(v) for v in g[2:]]))
    return lines


def forward(f, x, h):
    return (f(x + h) - f(x)) / h


# ---- Output -------------------------------------------------------------------

def emit(name, lines):
    print('inline const std::vector<std::string> %s = {' % name)
    for line in lines:
        print('    "%s",' % line.replace('\\', '\\\\').replace('"', '\\"'))
    print('};')


def check_forward_differences():
    # The differences printed agree with the closed form 2x + h to 10 digits
    # where no cancellation intervenes.
    for x, h in ((5.0, 0.005), (-5.0, -0.005)):
        assert e_form(forward(lambda a: a * a + 25.0, x, h)) == e_form(2 * x + h)


def main():
    check_forward_differences()
    print('// Generated by tools/gen_model_reports.py; do not edit.')
    print('#pragma once')
    print('#include <string>')
    print('#include <vector>')
    print('namespace kestra::modelreportref {')
    emit('kNormalLow', normal_report('X', 10.0, 2.0, 0))
    emit('kPoissonLow', poisson_low('N', 3.0))
    emit('kNormalHigh5', normal_report('X', 10.0, 2.0, 5))
    emit('kNormalHigh1', normal_report('X', 10.0, 2.0, 1))
    emit('kNormalFractiles', normal_report('X', 10.0, 2.0, -1, [0.0, 0.5, 1.0, 0.975]))
    emit('kNormalProbabilities', normal_report('X', 10.0, 2.0, -2, [7.0, 10.0, 13.5]))
    emit('kCorrelationPairs', correlation_report([('A', 'B', 'Basic', 0.5, 0.5), ('B', 'C', 'Basic', -0.3, -0.3)]))
    emit('kCorrelationNone', correlation_report([], 'pairs'))
    emit('kCorrelationSingleNone', correlation_report([], 'C'))
    emit('kCorrelationOfB', correlation_report([('B', 'A', 'Basic', 0.5, 0.5), (None, 'C', 'Basic', -0.3, -0.3)]))
    emit('kCorrelationLognormal', correlation_report(
        [('L1', 'L2', 'Basic', 0.5, lognormal_normalized(0.5, 10.0, 3.0, 5.0, 2.0))]))
    emit('kCorrelationLognormalNormalized', correlation_report(
        [('L1', 'L2', 'Normalized', lognormal_basic(0.5, 10.0, 3.0, 5.0, 2.0), 0.5)]))
    emit('kCorrelationByReference', correlation_report([('A', 'D', 'Basic', 'R', None)]))
    emit('kEvents', event_report([
        ('A', 'event A', [('Single', None, None, 'GA < ' + pretty(0.0))]),
        ('B', 'event B', [('Single', None, None, 'GB >= ' + pretty(0.5)), (None, None, None, 'Measured variable: X')]),
        ('U', 'UNION U', [('Union', 'A', 'Single', 'GA < ' + pretty(0.0)), (None, 'I', 'Intersection', '2 sub-events'),
                          (None, 'B', 'Single', 'GB >= ' + pretty(0.5))]),
        ('K', 'CONDITIONED K', [('Conditioned', None, None, 'A conditioned on B')]),
    ]))
    # The median of the largest of 10 standard normals is 1.4987673.
    emit('kLargestOfTen', largest_of('Z', 10, [0.1, 0.5, 0.9]))
    plugs = [('Pair', 2, 2, 0, 'Two coordinates'), ('Any', 0, 0, 0, 'Any number of arguments'),
             ('Opts', 1, 1, 2, 'With two options')]
    emit('kLibrary', library_report('Plugs', 'Plug-in functions', plugs))
    emit('kLibraryLandscape', library_report('Plugs', 'Plug-in functions', plugs, 131))
    # Sq3(a, b, c) = a^2 + b^2 + c^2 at (5, 0, -5): forward differences with
    # h = 0.001 x beyond 1e-10 in size, else 0.001, in double precision (the
    # closed form 2x + h, 10.005 at 5, is checked on these values below).
    emit('kSquareValues', function_values('Sq3', 'Formula Sq3', [('a', 5.0), ('b', 0.0), ('c', -5.0)],
                                          [('Sq3', 50.0)]))
    emit('kSquareNumerical', function_gradients(
        'Sq3', 'Formula Sq3', [('a', 5.0), ('b', 0.0), ('c', -5.0)], [('', 50.0)],
        [('', 'a', forward(lambda a: a * a + 0.0 * 0.0 + -5.0 * -5.0, 5.0, 0.005)),
         ('', 'b', forward(lambda b: 5.0 * 5.0 + b * b + -5.0 * -5.0, 0.0, 0.001)),
         ('', 'c', forward(lambda c: 5.0 * 5.0 + 0.0 * 0.0 + c * c, -5.0, -0.005))]))
    # Pair(x, y) of the stand-in plug-in: c1 = x y, c2 = x + y^2 at (2, 3);
    # its argument and coordinate names are the plug-in's; the analytical gradient beside the forward differences.
    emit('kPairCheck', function_gradients(
        'Pair', 'Two coordinates', [('Arg1', 2.0), ('Arg2', 3.0)], [('C1', 6.0), ('C2', 11.0)],
        [('C1', 'Arg1', 3.0, 3.0), ('C1', 'Arg2', 2.0, 2.0), ('C2', 'Arg1', 1.0, 1.0),
         ('C2', 'Arg2', 6.0, 6.0 + 0.003)],
        check=True))
    print('}  // namespace kestra::modelreportref')


if __name__ == '__main__':
    main()
