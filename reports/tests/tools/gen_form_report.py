#!/usr/bin/env python3
"""Expected lines of FORM reports of closed-form problems.

1. "All" of R - S < 0, R ~ N(200, 20), S ~ N(150, 10).
2. "Sum" of the union U of the intersections I1 = A and B, I2 = C and D of
   independent single events: A: R - S < 0; B: T - W < 0 with T ~ N(10, 3),
   W ~ N(4, 4); C: 2 - X < 0 and D: 2 - Y < 0 with X, Y standard normal.
3. "Sum" of the conditional event K = A given C: P(A | C) = P(A).
4. The linearisation table of 1. with the v-space column.
5. The intersection matrix of a union of 14 subevents: the rows of the
   summary table for cut numbers 10, 20, ..., 140 and the values
   P(i, j) = i / 1000 + j / 100000.

The columns come from the rules of the report tables (print width 79): each
table's first column from the width formula, the field columns from the
advances, the column headings placed as the table printer places them
(integers right-aligned, reals centred, texts left-aligned) with the dash rule
under them, free lines centred; the numbers are the closed forms of the
problem (beta = 50 / sqrt(500), the design point u = (-2, 1), x = (160, 160),
the sensitivities of beta = (muR - muS) / sqrt(sR^2 + sS^2)) written in the
formats the tables name. Blank lines are left out: the test compares the
report's non-blank lines with these.

Model facts that are not layout (variable and parameter names, the type texts
of the variables) are inputs here.

  gen_form_report.py > ../form_report_reference.inc
"""
import math
from statistics import NormalDist

W = 79


def centre(text, width=W):
    text = text.rstrip()
    pad = (width - len(text)) // 2
    return (' ' * pad + text).rstrip()


def put(line, column, text):
    """TEXT into LINE from 1-based COLUMN."""
    line = line.ljust(column - 1 + len(text))
    return line[:column - 1] + text + line[column - 1 + len(text):]


def e_form(value, width, decimals):
    """Fortran 1PEw.d: one digit before the point, two-digit exponent."""
    mantissa, exponent = ('%.*E' % (decimals, value)).split('E')
    text = '%sE%+03d' % (mantissa, int(exponent))
    return text.rjust(width)


def f_form(value, width, decimals):
    return ('%.*f' % (decimals, value)).rjust(width)


def pretty(value, digits=11):
    """The "Pretty" form: fixed from 0.1 up to 10**digits, else exponent form;
    trailing zeros of the fraction and a zero exponent removed."""
    if value == 0.0:
        return '0.0'
    a = abs(value)
    if 0.1 <= a < 10.0 ** digits:
        exponent = math.floor(math.log10(a))
        text = '%.*f' % (max(digits - exponent - 1, 1), value)
        text = text.rstrip('0')
        return text + '0' if text.endswith('.') else text
    # The exponent form is 1PGw.d: one digit before the point and d after.
    mantissa, exponent = ('%.*E' % (digits, value)).split('E')
    mantissa = mantissa.rstrip('0')
    if mantissa.endswith('.'):
        mantissa += '0'
    e = int(exponent)
    return mantissa if e == 0 else '%sE%+03d' % (mantissa, e)


class Table:
    """A table of fields at absolute columns: (name, kind, column, width)
    with kind 'A' text, 'R' real, 'I' integer."""

    def __init__(self, fields):
        self.fields = fields

    def headings(self):
        line = ''
        for name, kind, column, width in self.fields:
            # A name keeps its leading blanks; trailing ones do not count.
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
            text = value if kind == 'A' else value.rjust(width)
            line = put(line, column, text[:width] if kind == 'A' else text)
        return line.rstrip()


def box(rows):
    inner = min(max(len(r.rstrip()) for r in rows), 75)
    border = '+' + '-' * (inner + 2) + '+'
    lines = [border] + ['! ' + r.ljust(inner)[:inner] + ' !' for r in rows] + [border]
    return [centre(l) for l in lines]


def titled(label, value, column=18):
    return put(label.ljust(column - 1) + ':', column + 2, value)


def normal_tail(beta):
    return 0.5 * math.erfc(beta / math.sqrt(2.0))


def summary(method, label, gap, value):
    return centre(method + label + ' ' * gap + value)


def r_minus_s():
    mu = {'R': 200.0, 'S': 150.0}
    sd = {'R': 20.0, 'S': 10.0}
    s = math.sqrt(sd['R'] ** 2 + sd['S'] ** 2)
    beta = (mu['R'] - mu['S']) / s
    prob = 0.5 * math.erfc(beta / math.sqrt(2.0))
    density = math.exp(-0.5 * beta * beta) / math.sqrt(2.0 * math.pi)
    u = {'R': -beta * sd['R'] / s, 'S': beta * sd['S'] / s}
    x = {v: mu[v] + sd[v] * u[v] for v in mu}
    phi = {v: 0.5 * math.erfc(-u[v] / math.sqrt(2.0)) for v in mu}
    importance = {v: 100.0 * (sd[v] / s) ** 2 for v in mu}
    # d beta / d parameter, in the order the parameters were marked.
    params = [('R', 'Mean', mu['R'], 1.0 / s), ('R', 'Stand-Dev', sd['R'], -beta * sd['R'] / s ** 2),
              ('S', 'Mean', mu['S'], -1.0 / s), ('S', 'Stand-Dev', sd['S'], -beta * sd['S'] / s ** 2)]
    increment = 0.1

    lines = []
    lines += box([titled('Probability of', 'E'), titled('Analysis method', 'FORM')])
    lines.append(centre('FORM' + ' Probability:' + ' ' * 15 + e_form(prob, 12, 5)))
    lines.append(centre('FORM' + ' Reliability index:' + ' ' * 13 + f_form(beta, 8, 4)))

    imp = Table([('Variable ', 'A', (W - 23) // 2, 12), ('Importance', 'R', (W - 23) // 2 + 13, 10)])
    lines.append(centre('Importance factors'))
    lines += imp.headings()
    for v in sorted(importance, key=lambda k: -importance[k]):
        lines.append(imp.row([v, f_form(importance[v], 10, 1)]))

    p0 = max(1, (W - 61 - 9) // 2)
    measures = [
        ('Probability', 'dProb/dPar', prob, lambda d: -density * d, True),
        ('Beta', 'dBeta/dPar', beta, lambda d: d, False),
        ('Log10(Prob)', 'dLg10/dPar', math.log10(prob), lambda d: -density * d / (prob * math.log(10.0)), False),
    ]
    for measure, column, value, derivative, e in measures:
        lines.append(centre('Parametric sensitivity result for %s = %s' % (measure, pretty(value))))
        sens = Table([('Variable', 'A', p0, 12), ('Type', 'A', p0 + 13, 12), ('Parameter', 'A', p0 + 26, 12),
                      ('Value', 'R', p0 + 39, 10), (column, 'R', p0 + 50, 10), ('Measure', 'R', p0 + 61, 9)])
        lines += sens.headings()
        previous = None
        for var, name, parameter, dbeta in params:
            d = derivative(dbeta)
            m = d * parameter * increment
            first = var != previous
            previous = var
            lines.append(sens.row([var if first else None, 'Normal' if first else None, name,
                                   e_form(parameter, 10, 3), e_form(d, 10, 3),
                                   e_form(m, 9, 2) if e else f_form(m, 9, 5)]))

    lines.append(centre('Linearization point'))
    c0 = (W - 56) // 2
    lin = Table([('Variable', 'A', c0, 12), ('Type', 'A', c0 + 13, 12), (' Value', 'R', c0 + 26, 16),
                 ('Prob', 'R', c0 + 43, 8), (' ', 'A', c0 + 52, 4)])
    lines += lin.headings()

    def mark(p):
        for limit, text in ((0.99, ' +++'), (0.9, ' ++ '), (0.5, ' +  ')):
            if p > limit:
                return text
        for limit, text in ((0.01, ' ---'), (0.1, ' -- '), (0.5, ' -  ')):
            if p < limit:
                return text
        return '    '

    # The x-space values come from the iterative design-point search, whose
    # point lies on the limit state within about 1e-9 of the closed form:
    # their last printed digit is compared numerically.
    searched = []
    for v in ('R', 'S'):
        searched.append(len(lines))
        lines.append(lin.row([v, 'Normal', e_form(x[v], 16, 9), f_form(phi[v], 8, 6), mark(phi[v])]))
    # The event's function variable R - S, at the design point on its limit.
    lines.append(lin.row(['GE', 'FE', e_form(x['R'] - x['S'], 16, 9)]))

    return lines, searched, c0 + 26


def bound(label, value, beta):
    """A bound line of the union summary, 39 characters."""
    if beta:
        return label + ' ' * 20 + f_form(value, 8, 4)
    return label + ' ' * 9 + e_form(value, 12, 5)


def matrix_table(s):
    g = min(s, 3)
    first = max(1, (W + 1 - 23 * g) // 2)
    fields = []
    for k in range(g):
        c = first + 23 * k
        fields += [('Subi', 'I', c, 4), ('Subj', 'I', c + 5, 4), ('Probability', 'R', c + 10, 12)]
    return Table(fields)


def matrix_rows(table, cuts, p):
    """The rows of the lower triangle, row i in blocks of 12, three triples a row."""
    rows = []
    for i in range(1, len(cuts) + 1):
        for a in range(1, i + 1, 12):
            block = list(range(a, min(i, a + 11) + 1))
            for r in range(0, len(block), 3):
                values = []
                for j in block[r:r + 3]:
                    values += [str(cuts[i - 1]), str(cuts[j - 1]), e_form(p(i, j), 12, 5)]
                rows.append(table.row(values))
    return rows


def union_of_intersections():
    tails = {'A': normal_tail(50.0 / math.sqrt(500.0)), 'B': normal_tail(6.0 / 5.0),
             'C': normal_tail(2.0), 'D': normal_tail(2.0)}
    p1 = tails['A'] * tails['B']
    p2 = tails['C'] * tails['D']
    p = {(1, 1): p1, (2, 1): p1 * p2, (2, 2): p2}
    union = p1 + p2 - p1 * p2
    index = lambda q: -NormalDist().inv_cdf(q)
    lines = box([titled('Probability of', 'U'), titled('Analysis method', 'FORM')])
    lines += [centre(bound('Lower Probability:', union, False)), centre(bound('Upper Probability:', union, False)),
              centre(bound('Lower Beta:', index(union), True)), centre(bound('Upper Beta:', index(union), True)),
              centre('Number of subevents:    2'), centre('Subevent Intersection Probabilities:')]
    table = matrix_table(2)
    lines += table.headings()
    lines += matrix_rows(table, [1, 2], lambda i, j: p[(i, j)])
    c0 = max(1, (W - 53) // 2)
    cut = Table([('Subevent', 'A', c0, 12), ('Definition', 'A', c0 + 13, 40)])
    # Model facts: both intersections were linearised at one point in a small
    # u-space geometry.
    for k, (q, events) in enumerate(((p1, 'AB'), (p2, 'CD')), 1):
        lines += box(['Subevent number %d in union: U' % k])
        lines.append(summary('FORM', ' Probability:', 15, e_form(q, 12, 5)))
        lines.append(summary('FORM', ' Reliability index:', 13, f_form(index(q), 8, 4)))
        lines.append(centre('U-space Geometry:   Small Intersection'))
        lines.append(centre('Number of linearization points:   1'))
        lines.append(centre('Description of subevents'))
        lines += cut.headings()
        for e in events:
            lines.append(cut.row([e, 'G%s < 0.0' % e]))
    return lines


def conditional():
    p = normal_tail(50.0 / math.sqrt(500.0))
    lines = box([titled('Probability of', 'K'), titled('Analysis method', 'FORM')])
    lines.append(summary('FORM', ' Probability:', 15, e_form(p, 12, 5)))
    lines.append(summary('FORM', ' Reliability index:', 13, f_form(50.0 / math.sqrt(500.0), 8, 4)))
    return lines


def vspace_table():
    """The linearisation table of R - S with the v-space column."""
    beta = 50.0 / math.sqrt(500.0)
    u = {'R': -beta * 20.0 / math.sqrt(500.0), 'S': beta * 10.0 / math.sqrt(500.0)}
    c0 = (W - 65) // 2
    lin = Table([('Variable', 'A', c0, 12), ('Type', 'A', c0 + 13, 12), (' Value', 'R', c0 + 26, 16),
                 ('V-space', 'R', c0 + 43, 8), ('Prob', 'R', c0 + 52, 8), (' ', 'A', c0 + 61, 4)])
    lines = lin.headings()
    for v, x, mark in (('R', 160.0, ' -- '), ('S', 160.0, ' +  ')):
        p = 0.5 * math.erfc(-u[v] / math.sqrt(2.0))
        lines.append(lin.row([v, 'Normal', e_form(x, 16, 9), f_form(u[v], 8, 4), f_form(p, 8, 6), mark]))
    return lines, c0 + 26


def print_lines(name, lines):
    print('const char* const %s[] = {' % name)
    for line in lines:
        print('    "%s",' % line.replace('\\', '\\\\').replace('"', '\\"'))
    print('};')


def main():
    print('// Generated by tools/gen_form_report.py; do not edit.')
    lines, searched, column = r_minus_s()
    print_lines('kFormReportLines', lines)
    print('// Lines whose x-space field (columns %d to %d) holds a searched value.' % (column, column + 15))
    print('const int kFormReportSearched[] = {%s};' % ', '.join(str(i) for i in searched))
    print('constexpr int kFormReportSearchedColumn = %d;' % column)
    print_lines('kUnionReportLines', union_of_intersections())
    print_lines('kConditionalReportLines', conditional())
    vlines, vcolumn = vspace_table()
    print_lines('kVspaceTableLines', vlines)
    print('constexpr int kVspaceSearchedColumn = %d;' % vcolumn)
    cuts = [10 * i for i in range(1, 15)]
    print_lines('kUnion14MatrixRows', matrix_rows(matrix_table(14), cuts, lambda i, j: i / 1000.0 + j / 100000.0))


if __name__ == '__main__':
    main()
