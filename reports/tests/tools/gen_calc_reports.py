#!/usr/bin/env python3
"""Expected lines of the deterministic, discrete-process and calculation
reports (print width 79).

1. Deterministic "All" of the union U of A: R - S < 0 and C: x - 1 < 0 with
   R ~ N(200, 20), S ~ N(150, 10), X ~ N(0, 1), at the mean of the events'
   starting points (A: R = 230, S = 160; C: X = 0.5). The starting point of
   the union is the mean of the events' points in the standard normal space,
   a coordinate that an event does not give counting 0: v = (1.5 / 2,
   1.0 / 2, 0.5 / 2). The union occurs when either event occurs; its value
   is the least of theirs.
2. Discrete-process "Sum" and "Sen" of a stored result with three time
   points and a two-dimensional top variable Q, and the rows at the block
   ends of one with 250 time points.
3. The calculation report of 45 stored settings rows.

The columns come from the rules of the tables: the left margin from the
width formula, the fields at their stated advances, the headings placed as
the table printer places them (reals centred, texts left-aligned) with the
dash rule under them. Model facts that are not layout (the function
variables GA and GC that the single events made, their function names, the
order of the analysis's variables, the title-box text) are inputs here.

  gen_calc_reports.py > ../calc_reports_reference.inc
"""
import math

from gen_form_report import Table, box, e_form, f_form, pretty, put, W


def phi(v):
    return 0.5 * math.erfc(-v / math.sqrt(2.0))


def c_lines(name, lines):
    out = ['constexpr const char* %s[] = {' % name]
    out += ['    "%s",' % l.replace('\\', '\\\\').replace('"', '\\"') for l in lines]
    out.append('};')
    return out


def deterministic():
    m = max(1, (W - 75) // 2)
    table = Table([('Result', 'A', m, 9), ('Name', 'A', m + 13, 12), ('Type', 'A', m + 26, 12),
                   (' Value', 'R', m + 39, 16), ('V-space', 'R', m + 56, 8), ('Prob', 'R', m + 65, 8)])
    mu = {'R': 200.0, 'S': 150.0, 'X': 0.0}
    sd = {'R': 20.0, 'S': 10.0, 'X': 1.0}
    given = {'R': (230.0, 2), 'S': (160.0, 2), 'X': (0.5, 2)}
    v = {k: (x - mu[k]) / sd[k] / n for k, (x, n) in given.items()}
    x = {k: mu[k] + sd[k] * v[k] for k in mu}
    a = x['R'] - x['S']
    c = x['X'] - 1.0
    u = min(a, c)

    def event(first, name, kind, value, state):
        line = table.row(['Event:' if first else ' ', name, kind, e_form(value, 16, 9)])
        return put(line, m + 65, state)

    lines = box(['Deterministic analysis of : U'])
    lines += table.headings()
    lines.append(event(True, 'U', 'Union', u, 'True' if u < 0 else 'False'))
    lines.append(event(False, 'A', 'Single', a, 'True' if a < 0 else 'False'))
    lines.append(event(False, 'C', 'Single', c, 'True' if c < 0 else 'False'))
    # The analysis's variables R, S, X, GA, GC, printed from the last.
    rows = [('GC', 'FC', c, None), ('GA', 'FA', a, None)]
    rows += [(k, 'Normal', x[k], v[k]) for k in ('X', 'S', 'R')]
    for i, (name, kind, value, vv) in enumerate(rows):
        cells = ['Variable:' if i == 0 else ' ', name, kind, e_form(value, 16, 9)]
        if vv is not None:
            cells += [f_form(vv, 8, 4), f_form(phi(vv), 8, 6)]
        lines.append(table.row(cells))
    return lines


UNDEFINED = -738530410000.0


def dpc_values(n, d, nsens=0):
    """The stored lists of the synthetic discrete-process results."""
    times = [0.5 * i for i in range(1, n + 1)]
    g = n * d
    mean = [1.5 * (p + 1) for p in range(g)]
    sd = [0.25 * (p + 1) for p in range(g)]
    skew = [0.01 * (p + 1) if (p + 1) % 5 else UNDEFINED for p in range(g)]
    kurt = [3.0 + 0.001 * (p + 1) for p in range(g)]
    sens = [[-(k * 1000 + p + 1) * 0.01 for p in range(nsens * g)] for k in range(1, 5)]
    if nsens:
        sens[1][0] = UNDEFINED
    return times, mean, sd, skew, kurt, sens


def dpc_table():
    m = max(1, (W - 58) // 2)
    return m, Table([('Time', 'R', m, 12), ('Mean', 'R', m + 13, 12), ('Standard-Dev', 'R', m + 26, 12),
                     ('Skewness', 'R', m + 39, 9), ('Kurtosis', 'R', m + 49, 9)])


def dpc_row(table, m, t, values, sd_text):
    cells = [f_form(t, 12, 5), e_form(values[0], 12, 5)]
    cells.append('Undefined'.ljust(12) if sd_text and values[1] == UNDEFINED else e_form(values[1], 12, 5))
    line = table.row(cells)
    for k, column in ((2, m + 39), (3, m + 49)):
        text = 'Undefined' if values[k] == UNDEFINED else f_form(values[k], 9, 4)
        line = put(line, column, text)
    return line.rstrip()


def coordinate(name, c):
    return (name.ljust(12) + '  Coordinate' + str(c).rjust(6)).rstrip()


def dpc_summary():
    n, d = 3, 2
    times, mean, sd, skew, kurt, _ = dpc_values(n, d)
    m, table = dpc_table()
    # The headings come with the activation of the table, before its title
    # box: the lines from the box on are the coordinates' and the rows.
    lines = []
    for c in range(1, d + 1):
        lines.append(coordinate('Q', c))
        p = (n - 1) * d + c - 1
        lines.append(dpc_row(table, m, times[n - 1], [mean[p], sd[p], skew[p], kurt[p]], False))
    return lines


def dpc_sensitivities():
    n, d, nsens = 3, 2, 2
    times, _, _, _, _, sens = dpc_values(n, d, nsens)
    m, table = dpc_table()
    lines = []
    heads = [['Parametric sensitivity for R-Normal', '           parameter       Mean,Value:' + pretty(200.0)],
             ['Parametric sensitivity for K   Value:' + pretty(2.5)]]
    for k in range(1, nsens + 1):
        for c in range(1, d + 1):
            lines += heads[k - 1]
            lines.append(coordinate('Q', c))
            for i in range(1, n + 1):
                p = (k - 1) * d * n + (i - 1) * d + c - 1
                lines.append(dpc_row(table, m, times[i - 1], [s[p] for s in sens], True))
    return lines


def dpc_blocks():
    """Rows 100, 101 and 250 of coordinate 2 of a result with 250 time
    points."""
    n, d = 250, 2
    times, mean, sd, skew, kurt, _ = dpc_values(n, d)
    m, table = dpc_table()
    rows = []
    for i in (1, 100, 101, 250):
        p = (i - 1) * d + 1
        rows.append(dpc_row(table, m, times[i - 1], [mean[p], sd[p], skew[p], kurt[p]], False))
    return rows


def calculation():
    p = max(1, (W - 78) // 2)
    table = Table([('Method', 'A', p, 23), ('Option', 'A', p + 24, 23), ('Value', 'A', p + 48, 30)])
    lines = table.headings()
    for r in range(1, 46):
        lines.append(table.row(['Method %d' % r, 'Option %d' % r, 'Value %d' % r]))
    lines.append(table.row(['General info', 'Time of analysis', '12:00:00 14-DEC-2026']))
    lines.append(table.row([' ', 'CPU time used', '0 seconds']))
    return lines


def main():
    out = ['// Generated by tools/gen_calc_reports.py; do not edit.']
    out += c_lines('kDeterministicUnionLines', deterministic())
    out += c_lines('kDpcSummaryLines', dpc_summary())
    out += c_lines('kDpcSensitivityLines', dpc_sensitivities())
    out += c_lines('kDpcBlockRows', dpc_blocks())
    out += c_lines('kCalculationLines', calculation())
    print('\n'.join(out))


if __name__ == '__main__':
    main()
