#!/usr/bin/env python3
"""Expected Print Variable blocks of the print test's model (print_model.jnl).

The layout comes from the rules of the variable table "RANVAR" at print
width 79: left column C = max(1, (79 - 76) // 2) = 1; fields Type (C, 12),
Name (C+13, 12), Dim (C+26, integer 6, right-aligned), Parameter (C+33, 12),
Value (C+46, 25) and Sens (C+72, 4); headings placed as the table printer
places them (the integer heading right-aligned) with a dash rule of the
table's width under them. The title box holds "Variable", a divider, the
name and the description, each centred in the longest text, the box centred
in the width (blanks before it: (79 - box width) // 2). Numbers are in the
"Pretty" form with 9 significant digits (trailing zeros dropped, one kept
after the point). Blank lines are left out.

The numbers are SciPy's: the calculated moments that are not input
parameters (for the Gumbel the skewness is the closed form's constant
1.139547 that the distribution library uses; SciPy's 1.1395470994 agrees to
its seven digits).

  gen_print_golden.py > ../data/print_variables.golden
"""
import math

from scipy import stats

W = 79
C = max(1, (W - 76) // 2)


def put(line, column, text):
    line = line.ljust(column - 1 + len(text))
    return line[:column - 1] + text + line[column - 1 + len(text):]


def centre(text, width=W):
    return ' ' * ((width - len(text)) // 2) + text


def pretty(x):
    s = '%.9g' % x
    if 'e' not in s and '.' not in s:
        s += '.0'
    return s


def box(texts):
    inner = max(len(t) for t in texts if t is not None)
    border = '+' + '-' * (inner + 2) + '+'
    rows = [border]
    for t in texts:
        if t is None:
            rows.append(border)
        else:
            pad = inner - len(t)
            rows.append('! ' + ' ' * (pad // 2) + t + ' ' * (pad - pad // 2) + ' !')
    rows.append(border)
    return [centre(r).rstrip() for r in rows]


def headings():
    line = ''
    for col, text, width, right in ((C, 'Type', 12, False), (C + 13, 'Name', 12, False),
                                    (C + 26, 'Dim', 6, True), (C + 33, 'Parameter', 12, False),
                                    (C + 46, 'Value', 25, False), (C + 72, 'Sens', 4, False)):
        line = put(line, col + (width - len(text) if right else 0), text)
    return [line.rstrip(), '-' * 76]


def row(typ='', name='', dim=None, param='', value='', sens=''):
    line = ''
    if typ:
        line = put(line, C, typ)
    if name:
        line = put(line, C + 13, name)
    if dim is not None:
        line = put(line, C + 26 + 6 - len(str(dim)), str(dim))
    if param:
        line = put(line, C + 33, param)
    if value:
        line = put(line, C + 46, value)
    if sens:
        line = put(line, C + 72, sens)
    return line.rstrip()


def block(name, desc, dist, inputs, calculated):
    lines = box(['Variable', None, name, desc]) + headings()
    for k, (param, value) in enumerate(inputs):
        if k == 0:
            lines.append(row('Distribution', dist, 1, param, pretty(value), 'Off'))
        else:
            lines.append(row(param=param, value=pretty(value), sens='Off'))
    for k, (param, value) in enumerate(calculated):
        line = row(param=param, value=pretty(value))
        if k == 0:
            line = put(line, C, 'Calculated parameters:')
        lines.append(line)
    return lines


def main():
    out = []
    normal = stats.norm(10.0, 2.0)
    m, v, s, k = normal.stats('mvsk')
    out += block('x1', 'resistance', 'Normal', [('Mean', 10.0), ('Stand-Dev', 2.0)],
                 [('Skewness', float(s)), ('Kurtosis', float(k) + 3.0), ('Median', normal.median())])
    beta = math.sqrt(6.0) / math.pi * 1.0
    gumbel = stats.gumbel_r(loc=5.0 - float(0.57721566490153286) * beta, scale=beta)
    m, v, s, k = gumbel.stats('mvsk')
    assert abs(float(m) - 5.0) < 1e-12 and abs(float(v) - 1.0) < 1e-12
    assert abs(float(s) - 1.139547) < 1e-6
    out += block('x2', 'load', 'Gumbel', [('Mean', 5.0), ('Stand-Dev', 1.0)],
                 [('Skewness', 1.139547), ('Kurtosis', float(k) + 3.0), ('Median', gumbel.median())])
    print('\n'.join(out))


if __name__ == '__main__':
    main()
