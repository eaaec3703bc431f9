#!/usr/bin/python3
"""Expected lines and numbers of the simulation and distribution reports.

The stored results are inputs written here too (the test stores them as a
run would); the expected report lines are worked out from the layout rules
of the reports (print width 79, columns from the width formulas, the table
printer's column headings) with the numbers from numpy and scipy:

1. A directional simulation of 1000 indicator values with 12 ones, word
   "All", confidence level 90, 3 intermediate points: the final lines (CoV,
   beta, log10 and the 90 % confidence bounds) and the rows at 333, 667 and
   1000 simulations (means and standard errors of the prefixes).
2. A conditioned directional simulation: the ratio of the means of the
   intersection's and the condition's values and its standard deviation by
   the delta method, at 2 intermediate points.
3. An axis-orthogonal simulation summary: the correction and probability
   lines with their bounds.
4. A probability of 0 with a positive deviation: the index and logarithm
   cannot be calculated.
5. Fractiles of a 999-value table at the 19 probabilities of the empirical
   distribution (numpy.quantile, method 'weibull'), and the table's lines.
6. Moments of [1, 2, 3, 4, 10] (scipy.stats, unbiased): mean, standard
   deviation, skewness and kurtosis (not excess).
7. The mean-value FORM fractile rows: 120 points in portions, one with
   probability 0 and one with 1 left out; beta = -PHI^-1(p).

  gen_simulation_reports.py > ../simulation_report_reference.inc
"""
import math

import numpy as np
from scipy import stats

W = 79


def centre(text, width=W):
    text = text.rstrip()
    pad = (width - len(text)) // 2
    return (' ' * pad + text).rstrip()


def put(line, column, text):
    line = line.ljust(column - 1 + len(text))
    return line[:column - 1] + text + line[column - 1 + len(text):]


def e_form(value, width, decimals):
    mantissa, exponent = ('%.*E' % (decimals, value)).split('E')
    return ('%sE%+03d' % (mantissa, int(exponent))).rjust(width)


def f_form(value, width, decimals):
    return ('%.*f' % (decimals, value)).rjust(width)


class Table:
    """Fields (name, kind, column, width): kind 'A' text, 'R' real, 'I' integer."""

    def __init__(self, fields):
        self.fields = fields

    def headings(self):
        line = ''
        for name, kind, column, width in self.fields:
            name = name.rstrip()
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


def cov_text(e, s):
    return f_form(s / e, 6, 3) if e > 0 and s >= 0 else ' Undef'


def estimate_line(label, e, s, cov, lower, upper):
    return label + e_form(e, 10, 3) + ' ' + e_form(s, 10, 3) + ' ' + cov + ' ' + e_form(lower, 10, 3) + ' ' + \
        e_form(upper, 10, 3)


def final_heading(n, conf):
    f = (W - 63) // 2
    head = ' ' * (f - 1) + '               Estimate  Stand-Dev C-of-V   ' + '% confidence interv'
    head = put(head, f + 42, ('%d' % int(math.floor(conf + 0.5))).rjust(2))
    rule = ' ' * (f - 1) + '              --------- ---------- ------ --' + '-------------------'
    return [centre('Final results after %d simulations' % n), head.rstrip(), rule], f


def probability_lines(f, p, sp, conf):
    k = stats.norm.ppf(0.5 + conf / 200.0)
    lines = [' ' * (f - 1) + estimate_line('Probability  ', p, sp, cov_text(p, sp), max(p - k * sp, 0.0),
                                           min(p + k * sp, 1.0))]
    if 0 < p < 1:
        beta = -stats.norm.ppf(p)
        hi = p + k * sp
        lo = p - k * sp
        lower = f_form(-stats.norm.ppf(hi), 7, 4) + '   ' if hi < 1 else '-Infinity '
        upper = f_form(-stats.norm.ppf(lo), 7, 4) + '   ' if 0 < lo < 1 else ' Infinity '
        lines.append(' ' * (f - 1) + 'Beta        ' + f_form(beta, 8, 4) + ' ' * 22 + lower + ' ' + upper)
    else:
        lines.append(' ' * (f - 1) + 'Reliability index  cannot be calculated')
    if 0 < p <= 1:
        lo = p - k * sp
        lower = e_form(math.log10(lo), 10, 3) if lo > 0 else '-Infinity '
        lines.append(' ' * (f - 1) + 'Log10(Prob)  ' + e_form(math.log10(p), 10, 3) + ' ' * 19 + lower + ' ' +
                     e_form(math.log10(p + k * sp), 10, 3))
    else:
        lines.append(' ' * (f - 1) + 'Log10(Prob) cannot be calculated')
    return [l.rstrip() for l in lines]


def plain_table():
    c = (W - 62) // 2
    return Table([('NoSim', 'I', c, 6), ('Probability', 'R', c + 7, 12), ('StDv(Prob)', 'R', c + 20, 12),
                  ('C-of-V', 'A', c + 33, 6), ('Beta', 'R', c + 40, 9), ('Log10(Prob)', 'R', c + 53, 12)])


def plain_row(table, m, e, s):
    return table.row(['%d' % m, e_form(e, 12, 5), e_form(s, 12, 5), cov_text(e, s), f_form(-stats.norm.ppf(e), 9, 5),
                      e_form(math.log10(e), 12, 5)])


def points(count, total):
    out = []
    for i in range(1, count + 1):
        m = total if i == count else max(i, int(math.floor(i * total / count + 0.5)))
        out.append(m)
    return out


def indicator_case():
    rng = np.random.default_rng(20261214)
    ones = sorted(rng.choice(1000, size=12, replace=False) + 1)
    x = np.zeros(1000)
    x[np.array(ones) - 1] = 1.0
    p = x.mean()
    sp = x.std(ddof=1) / math.sqrt(len(x))
    conf = 90.0
    head, f = final_heading(1000, conf)
    lines = head + probability_lines(f, p, sp, conf)
    table = plain_table()
    lines.append(centre('Intermediate simulation results:'))
    lines += table.headings()
    for m in points(3, 1000):
        y = x[:m]
        lines.append(plain_row(table, m, y.mean(), y.std(ddof=1) / math.sqrt(m)))
    return ones, p, sp, lines


def ratio_case():
    rng = np.random.default_rng(7)
    w = rng.uniform(0.2, 1.0, size=40)
    v = w * rng.uniform(0.0, 0.3, size=40)
    rows = []
    for m in points(2, 40):
        a = v[:m]
        b = w[:m]
        r = a.mean() / b.mean()
        cov = np.cov(a, b, ddof=1)
        var = (cov[0, 0] - 2 * r * cov[0, 1] + r * r * cov[1, 1]) / (m * b.mean() ** 2)
        rows.append((m, r, math.sqrt(var)))
    return v, w, rows


def correction_case():
    pf, c, sc, p, sp, conf = 1.0e-3, 1.25, 0.05, 1.25e-3, 5.0e-5, 95.0
    k = stats.norm.ppf(0.975)
    head, f = final_heading(500, conf)
    lines = head + [(' ' * (f - 1) + estimate_line('Correction   ', c, sc, f_form(sc / c, 6, 3), max(c - k * sc, 0.0),
                                                   c + k * sc)).rstrip()]
    lines += probability_lines(f, p, sp, conf)
    return (pf, c, sc, p, sp), lines


def zero_case():
    head, f = final_heading(200, 90.0)
    return head + probability_lines(f, 0.0, 1.0e-3, 90.0)


def fractile_case():
    rng = np.random.default_rng(3)
    x = np.sort(rng.normal(10.0, 2.0, size=999))
    probs = [0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.99,
             0.999]
    q = np.quantile(x, probs, method='weibull')
    e = (W - 23) // 2
    table = Table([('Fractile', 'R', e, 16), ('Prob', 'R', e + 17, 6)])
    lines = [centre('Empirical Distribution')] + table.headings()
    for p, v in zip(probs, q):
        lines.append(table.row([e_form(v, 16, 9), f_form(p, 6, 3)]))
    return x, probs, q, lines


def moments_case():
    x = np.array([1.0, 2.0, 3.0, 4.0, 10.0])
    return (x.mean(), x.std(ddof=1), stats.skew(x, bias=False), stats.kurtosis(x, fisher=False, bias=False))


def mvform_case():
    n = 120
    p = np.linspace(0.004, 0.996, n)
    p[30] = 0.0
    p[61] = 1.0
    p[59] = 0.5
    x = 100.0 + 15.0 * stats.norm.ppf(np.clip(p, 1e-12, 1 - 1e-12))
    c = (W - 35) // 2
    table = Table([('Fractile', 'R', c, 16), ('Prob', 'R', c + 17, 9), ('Beta', 'R', c + 27, 8)])
    lines = table.headings()
    for xi, pi in zip(x, p):
        if 0.0 < pi < 1.0:
            lines.append(table.row([e_form(xi, 16, 9), f_form(pi, 9, 6), f_form(-stats.norm.ppf(pi), 8, 4)]))
    return x, p, lines


def strings(name, lines):
    print('inline const char* const %s[] = {' % name)
    for line in lines:
        print('    "%s",' % line.replace('\\', '\\\\').replace('"', '\\"'))
    print('};')


def doubles(name, values):
    print('inline const double %s[] = {' % name)
    for v in values:
        print('    %s,' % repr(float(v)))
    print('};')


def main():
    print('// Generated by tools/gen_simulation_reports.py; do not edit.')
    ones, p, sp, lines = indicator_case()
    print('inline const int kIndicatorOnes[] = {%s};' % ', '.join('%d' % o for o in ones))
    print('inline constexpr double kIndicatorP = %r;' % float(p))
    print('inline constexpr double kIndicatorSp = %r;' % float(sp))
    strings('kIndicatorLines', lines)
    v, w, rows = ratio_case()
    doubles('kRatioV', v)
    doubles('kRatioW', w)
    print('inline const int kRatioCounts[] = {%s};' % ', '.join('%d' % r[0] for r in rows))
    doubles('kRatioEstimates', [r[1] for r in rows])
    doubles('kRatioDeviations', [r[2] for r in rows])
    values, lines = correction_case()
    doubles('kCorrectionValues', values)
    strings('kCorrectionLines', lines)
    strings('kZeroLines', zero_case())
    x, probs, q, lines = fractile_case()
    doubles('kSorted999', x)
    doubles('kWeibullFractiles', q)
    strings('kEmpiricalLines', lines)
    doubles('kMoments', moments_case())
    x, p, lines = mvform_case()
    doubles('kMvFractiles', x)
    doubles('kMvProbabilities', p)
    strings('kMvLines', lines)


if __name__ == '__main__':
    main()
