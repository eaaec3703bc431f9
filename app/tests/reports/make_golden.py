#!/usr/bin/env python3
"""Writes the golden files of the result-report test (kestra_reports_test.sh).

Every line is worked out here from the report rules of the result reports
(title box, summary lines, importance-factor, linearisation, deterministic,
union and distribution-simulation tables) and every number from its closed
form with SciPy; nothing is taken from the program's output. Numbers that a
simulation draws at random are written as <<FMT|REF|TOL>> fields, with TOL
K standard errors of the estimate (a deviation's band the chi distribution's
quantiles at the same rate; see compare_reports.py). The command files fix
the seeds, which the program otherwise takes from the clock, so every run draws
the same numbers. The bands hold for any seeds: one report holds some sixty
such values, so K is 4.5 (a false alarm about once in 150000 values) rather
than 3 (which would fail about one seeding in six).

The model (command files in ../data):
  r ~ N(200, 20), s ~ N(150, 10), independent; g(r, s) = r - s; margin m = g.
  e1: m < 0          FORM: beta = 50/sqrt(500), P = Phi(-beta), alpha^2 = 80/20 %,
                     design point r = s = 160.
  a:  r < 160        P = Phi(-2);   b: s > 160   P = Phi(-1)
  u1 = a or b        P = Pa + Pb - Pa*Pb (independent events)
  x1 ~ N(10, 2)      distribution by Monte Carlo (1000 simulations),
                     deterministic analysis at the mean; by Latin hypercube.
  m                  mean-value FORM fractiles: m ~ N(50, sqrt(500)).
  e1 with the sensitivities to the four parameters (closed-form derivatives
  of beta), by SORM, and by directional, axis-orthogonal and design-point
  simulation; b by Monte Carlo simulation.
  k1 .. k14          u_i > 3, u_i ~ N(0, 1) independent, and their union
                     analysed with bounds.
  k = a given c      c: t < 1, t ~ N(0, 1): P = Phi(-2) by FORM and by
                     directional simulation (a ratio estimate).
  m by Monte Carlo   with the sensitivities of its moments (replicated
                     samples along the same path, numpy).

Usage: make_golden.py <golden folder>   (run with a python3 that has SciPy)
"""
import math
import os
import sys

import numpy as np
from scipy import stats

W = 79  # print width on the screen
PHI = stats.norm.cdf
CENTRE = "<<CENTRE>>"  # the rest of the line centred (compare_reports.py)
K = 4.5  # standard errors allowed to a simulated value
BETA_RS = 50 / math.sqrt(500)  # (200 - 150) / sqrt(20^2 + 10^2)


# ---- print-module layout: free lines and table headings ----------------------


def center(text):
    """STRADJUST "Center" of a free line within the print width."""
    text = text.strip()
    return " " * ((W - len(text)) // 2) + text


def e_form(value, width, decimals):
    """Fortran Ew.d with one digit before the point."""
    return ("%*.*E" % (width, decimals, value))


def f_form(value, width, decimals):
    return "%*.*f" % (width, decimals, value)


class Field:
    def __init__(self, name, kind, column, width):
        self.name, self.kind, self.column, self.width = name, kind, column, width


def headings(fields):
    """The table's column headings and underline as the print module writes
    them: character headings from the field's first column, integer headings
    right-adjusted, real headings centred (odd blank to the right); the
    underline runs from the first field's first column to the last one's end."""
    line = [" "] * (max(f.column + f.width for f in fields) + 1)
    for f in fields:
        name = f.name
        if f.kind == "A":
            start = f.column
        elif f.kind == "I":
            start = f.column + f.width - len(name)
        else:
            start = f.column + (f.width - len(name)) // 2
        for k, ch in enumerate(name):
            line[start - 1 + k] = ch
    first = min(f.column for f in fields)
    last = max(f.column + f.width - 1 for f in fields)
    return ["".join(line).rstrip(), " " * (first - 1) + "-" * (last - first + 1)]


def row(fields, values):
    """A record: each value (formatted to the field's width, a masked number
    of that width, or None for a blank field) at its field's column."""
    text = ""
    visible = 0
    for f, v in sorted(zip(fields, values), key=lambda x: x[0].column):
        if v is None:
            continue
        text += " " * (f.column - 1 - visible) + v
        visible = f.column - 1 + (f.width if "<<" in v else len(v))
    return text.rstrip()


def masked(fmt, ref, tol):
    return "<<%s|%.10g|%.6g>>" % (fmt, ref, tol)


# ---- title box ------------------------------------------------------------------


def box(lines):
    """RPBOXT: the lines framed, each row centred in the print width."""
    inner = min(75, max(len(x.rstrip()) for x in lines))
    border = "+" + "-" * (inner + 2) + "+"
    rows = [border] + ["! " + x.rstrip()[:inner].ljust(inner) + " !" for x in lines] + [border]
    return [" " * ((W - len(r)) // 2) + r for r in rows]


def titles(label, name, descriptions, method, column=18):
    """RPTITL: the object row, its descriptions and the analysis method; the
    colon in the label column, the value two columns on."""
    rows = [label.ljust(column - 1) + ": " + name]
    rows += [" " * (column + 1) + d for d in descriptions]
    if method is not None:
        rows.append("Analysis method".ljust(column - 1) + ": " + method)
    return box(rows)


# ---- FORM/SORM reports ------------------------------------------------------------


# The design-point search stops at its convergence criterion (default
# 1.726335E-04, a bound on 1 - cos of the angle between the point and the
# limit state's gradient in u-space); the search's answers are allowed the
# slack that criterion leaves: an angle t with 1 - cos t = CONV moves the
# point by up to BETA t along the limit state and the index by BETA CONV.
CONV = 1.726335e-4


def angle_slack(beta):
    return beta * math.acos(1 - CONV)


def summary_probability(method, p, tol=None):
    value = e_form(p, 12, 5) if tol is None else masked("E12.5", p, tol)
    return center_masked(method + " Probability:" + " " * 15 + value, 44)


def summary_beta(method, beta, tol=None):
    value = f_form(beta, 8, 4) if tol is None else masked("F8.4", beta, tol)
    return center_masked(method + " Reliability index:" + " " * 13 + value, 44)


def form_slack(beta):
    """Tolerances of the index and the probability the search may leave."""
    t_beta = beta * CONV + 0.5e-4
    return t_beta, stats.norm.pdf(beta) * t_beta + 0.5e-5 * PHI(-beta)


def importance_table(items):
    """RPIMPF with the word "All" (or "Imp" from a cut set): the rows sorted
    by decreasing factor, then a blank line before and after the groups."""
    c = max(1, (W - 23) // 2)
    fields = [Field("Variable ", "A", c, 12), Field("Importance", "F", c + 13, 10)]
    lines = [center("Importance factors"), ""] + headings(fields)
    for name, factor, *tol in sorted(items, key=lambda x: -x[1]):
        # A factor given with a tolerance is compared as a number.
        value = masked("F10.1", factor, tol[0]) if tol else f_form(factor, 10, 1)
        lines.append(row(fields, [name.ljust(12), value]))
    return lines + ["", ""]


def load_mark(p):
    if p > 0.99:
        return " +++"
    if p > 0.9:
        return " ++ "
    if p > 0.5:
        return " +  "
    if p < 0.01:
        return " ---"
    if p < 0.1:
        return " -- "
    if p < 0.5:
        return " -  "
    return "    "


def linearisation_table(title, variables, beta):
    """RPLINP without the v-space column: variables (name, type, x, u)."""
    c = max(1, (W - 56) // 2)
    fields = [
        Field("Variable", "A", c, 12),
        Field("Type", "A", c + 13, 12),
        Field(" Value", "E", c + 26, 16),
        Field("Prob", "F", c + 43, 8),
        Field(" ", "A", c + 52, 4),
    ]
    lines = ["", "", center(title), ""] + headings(fields)
    for name, kind, x, u, sigma in variables:
        if kind == "GeneratedBy":
            # The generated distribution's own linearisation follows its
            # variable's row, under a row that names it.
            lines.append(" " * (c - 1) + "Linearization of Generated Distribution: " + name)
            continue
        if u is None:
            # A function variable: its value at the point (0 on the limit
            # state), no v-space coordinate and so no probability.
            lines.append(row(fields, [name.ljust(12), kind.ljust(12), masked("E16.9", x, sigma)]))
            continue
        p = PHI(u)
        slack = angle_slack(beta)
        value = masked("E16.9", x, sigma * slack)
        prob = masked("F8.6", p, stats.norm.pdf(u) * slack + 0.5e-6)
        lines.append(row(fields, [name.ljust(12), kind.ljust(12), value, prob, load_mark(p)]))
    return lines


def form_cut_report(word, event, description, p, beta, importance, point):
    """RPFOSO for a single event that is neither a union nor a global event:
    only the tables of cut 1 (RPFSCT)."""
    lines = [""] + titles("Probability of", event, [description], "FORM") + ["", ""]
    if word != "Imp":
        t_beta, t_p = form_slack(beta)
        lines += [summary_probability("FORM", p, t_p), "", summary_beta("FORM", beta, t_beta), ""]
        lines += [""]  # the blank line after the description of subevents
    if word in ("Imp", "All"):
        lines += ["", ""] + importance_table(importance)
    if word == "All":
        lines += linearisation_table("Linearization point", point, beta)
    return lines


def union_summary(event, description, cuts, matrix, lower, upper, definitions):
    """RPFOSO "Sum" of a union of single events: bounds, intersection matrix,
    then RPFSCT of every subevent (union flag)."""
    lines = [""] + titles("Probability of", event, [description], "FORM") + ["", ""]
    lines += [center("Lower Probability:" + " " * 9 + e_form(lower, 12, 5))]
    lines += [center("Upper Probability:" + " " * 9 + e_form(upper, 12, 5)), ""]
    lower_beta = -stats.norm.ppf(upper)
    upper_beta = -stats.norm.ppf(lower)
    lines += [center("Lower Beta:" + " " * 20 + f_form(lower_beta, 8, 4))]
    lines += [center("Upper Beta:" + " " * 20 + f_form(upper_beta, 8, 4)), "", ""]
    lines += [center("Number of subevents:" + " " * 4 + str(len(cuts))), "", ""]
    lines += [center("Subevent Intersection Probabilities:"), ""]
    s = len(cuts)
    g = min(s, 3)
    first = max(1, (W + 1 - 23 * g) // 2)
    fields = []
    for t in range(g):
        col = first + 23 * t
        fields += [Field("Subi", "I", col, 4), Field("Subj", "I", col + 5, 4), Field("Probability", "E", col + 10, 12)]
    lines += headings(fields)
    for i in range(s):
        values = []
        for j in range(i + 1):
            values += ["%4d" % cuts[i], "%4d" % cuts[j], e_form(matrix[i][j], 12, 5)]
            if len(values) == 3 * g:
                lines.append(row(fields, values))
                values = []
        if values:
            lines.append(row(fields, values + [None] * (3 * g - len(values))))
    cut_fields = [Field("Subevent", "A", max(1, (W - 53) // 2), 12), Field("Definition", "A", max(1, (W - 53) // 2) + 13, 40)]
    for k, (name, definition, p, beta) in enumerate(definitions):
        lines += ["", ""] + box(["Subevent number %d in union: %s" % (cuts[k], event)]) + [""]
        lines += [summary_probability("FORM", p), "", summary_beta("FORM", beta), ""]
        lines += ["", "", center("Description of subevent"), ""] + headings(cut_fields)
        lines += [row(cut_fields, [name.ljust(12), definition]), ""]
    return lines


def definition(variable, sign, threshold):
    """The Definition field: the variable, then the sign appended one blank
    after its last character, then the threshold one blank on in the "Pretty"
    form (a whole number keeps one decimal)."""
    text = ("%g" % threshold) if threshold != int(threshold) else "%.1f" % threshold
    return variable.strip() + " " + sign + " " + text


def system_cut_summary(event, description, p, beta, subevents):
    """RPFOSO "Sum" of a system event stored as one cut set of several single
    events (Type 2 or 3): the summary lines, the geometry and the number of
    linearisation points (the analysis' own choice, not compared), and the
    description of the subevents."""
    t_beta, t_p = form_slack(beta)
    lines = [""] + titles("Probability of", event, [description], "FORM") + ["", ""]
    lines += [summary_probability("FORM", p, t_p), "", summary_beta("FORM", beta, t_beta), ""]
    lines += ["<<SKIP>>", center("Description of subevents"), ""]
    fields = [Field("Subevent", "A", max(1, (W - 53) // 2), 12), Field("Definition", "A", max(1, (W - 53) // 2) + 13, 40)]
    lines += headings(fields)
    for name, text in subevents:
        lines.append(row(fields, [name.ljust(12), text]))
    return lines + [""]


# ---- deterministic report ------------------------------------------------------------


def deterministic_fields():
    m = max(1, (W - 75) // 2)
    return [
        Field("Result", "A", m, 9),
        Field("Name", "A", m + 13, 12),
        Field("Type", "A", m + 26, 12),
        Field(" Value", "E", m + 39, 16),
        Field("V-space", "F", m + 56, 8),
        Field("Prob", "F", m + 65, 8),
    ]


def deterministic_variable_report(name, description, kind, x, u):
    fields = deterministic_fields()
    lines = ["", ""] + titles("Deterministic analysis of", name, [description], None, column=27) + [""]
    lines += headings(fields)
    lines.append(row(fields, ["Variable:", name.ljust(12), kind.ljust(12), e_form(x, 16, 9), f_form(u, 8, 4), f_form(PHI(u), 8, 6)]))
    return lines


def deterministic_event_summary(name, description, value):
    fields = deterministic_fields()
    lines = ["", ""] + titles("Deterministic analysis of", name, [description], None, column=27) + [""]
    lines += headings(fields)
    state = "True" if value < 0 else "False"
    lines.append(row(fields, ["Event:", name.ljust(12), "Single".ljust(12), e_form(value, 16, 9), None, state]))
    return lines


# ---- distribution simulation (one coordinate) ---------------------------------------


def kurtosis_tol(n):
    """K standard errors of the kurtosis of a normal sample of n, widened by
    half: its sampling distribution has a long right tail (of 200 000 normal
    samples of 1000, seeded, one in 100 000 lies 1.01 above 3, where 4.5
    standard errors are 0.70), so the symmetric bound alone fails about one
    run in three hundred."""
    return 1.5 * K * math.sqrt(24.0 / n)


def deviation_field(fmt, sd, n):
    """The deviation s of a normal sample of n: (n - 1) s^2 / sd^2 is
    chi-square with n - 1 degrees of freedom, and s lies between its
    quantiles at each tail's rate of K standard errors of a normal estimate.
    That band leans to the right of sd; the symmetric sd +- K sd /
    sqrt(2 (n - 1)) lets twice the rate through above (6.9e-6 for n = 100)."""
    rate = stats.norm.sf(K)
    low = sd * math.sqrt(stats.chi2.ppf(rate, n - 1) / (n - 1))
    high = sd * math.sqrt(stats.chi2.isf(rate, n - 1) / (n - 1))
    return masked(fmt, (low + high) / 2, (high - low) / 2)


def moments_lines(mean, sd, n):
    """The mean and deviation lines with the moments drawn by the simulation:
    tolerances of K standard errors of a normal sample of n."""
    t_mean = K * sd / math.sqrt(n)
    t_skew = K * math.sqrt(6.0 / n)
    t_kurt = kurtosis_tol(n)
    return [
        center("Mean        : " + masked("E12.5", mean, t_mean) + "    Skewness: " + masked("E12.5", 0.0, t_skew)),
        center("Standard-Dev: " + deviation_field("E12.5", sd, n) + "    Kurtosis: " + masked("E12.5", 3.0, t_kurt)),
    ]


def center_masked(text, visible_length):
    return " " * ((W - visible_length) // 2) + text


def distribution_report(name, description, mean, sd, n, rows, word="All", method="Monte Carlo simulation"):
    """RPDSI1. A Latin hypercube run (ROWS None) has no intermediate rows;
    its moments and fractiles lie well within the Monte Carlo tolerances."""
    lines = [""] + titles("Distribution of", name, [description], method) + ["", ""]
    lines += [center("Final results after %d simulations" % n), ""]
    # The two moment lines are 53 characters before centring.
    t = moments_lines(mean, sd, n)
    lines += [center_masked(x.strip(), 53) for x in t] + ["", ""]
    if word == "Sum":
        return lines + [""]
    if rows is None:
        return lines + empirical_distribution(mean, sd, n)
    lines += [center("Intermediate simulation results:"), ""]
    c = max(1, (W - 52) // 2)
    fields = [
        Field("NoSim", "I", c, 6),
        Field("Mean", "E", c + 7, 12),
        Field("Standard-Dev", "E", c + 20, 12),
        Field("Skewness", "F", c + 33, 9),
        Field("Kurtosis", "F", c + 43, 9),
    ]
    lines += headings(fields)
    for j in range(1, rows + 1):
        k = round(j * n / rows) if j < rows else n
        lines.append(
            row(
                fields,
                [
                    "%6d" % k,
                    masked("E12.5", mean, K * sd / math.sqrt(k)),
                    deviation_field("E12.6", sd, k),
                    masked("F9.4", 0.0, K * math.sqrt(6.0 / k)),
                    masked("F9.4", 3.0, kurtosis_tol(k) + 6.0 / k),
                ],
            )
        )
    return lines + empirical_distribution(mean, sd, n)


def empirical_distribution(mean, sd, n):
    """RPEMP1: the fractiles of the sorted simulations at the 19
    probabilities that lie inside the sample."""
    lines = ["", "", center("Empirical Distribution"), ""]
    e = max(1, (W - 23) // 2)
    fields = [Field("Fractile", "E", e, 16), Field("Prob", "F", e + 17, 6)]
    lines += headings(fields)
    for p in (0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999):
        d = int(p * (n + 1))
        if not (0 < d < n):
            continue
        # The value lies between the order statistics x_d and x_d+1, whose
        # probabilities F(x_d) follow Beta(d, n + 1 - d): the band holds both
        # but for the tail a normal deviate beyond K has (the asymptotic
        # normal error of a sample quantile is far too narrow for the
        # extremes, where x_1 is the sample minimum).
        tail = PHI(-K)
        low = mean + sd * stats.norm.ppf(stats.beta.ppf(tail, d, n + 1 - d))
        high = mean + sd * stats.norm.ppf(stats.beta.isf(tail, d + 1, n - d))
        lines.append(row(fields, [masked("E16.9", (low + high) / 2, (high - low) / 2), f_form(p, 6, 3)]))
    return lines + [""]


# ---- mean-value FORM fractiles ---------------------------------------------------------


def mean_value_form_report(name, description, mean, sd, points=19, first=0.01, last=0.99):
    """RPMVFM of a quantity linear in normal variables (mean MEAN, deviation
    SD): the analysis walks the levels v from PHI^-1(first) to
    PHI^-1(last) in POINTS equal steps along the unit gradient, where the
    quantity is exactly mean + sd v, and pairs it with PHI(v); the index is
    -PHI^-1(PHI(v)) = -v."""
    lines = [""] + titles("Distribution of", name, [description], "Mean Value FORM") + ["", ""]
    c = max(1, (W - 35) // 2)
    fields = [Field("Fractile", "E", c, 16), Field("Prob", "F", c + 17, 9), Field("Beta", "F", c + 27, 8)]
    lines += headings(fields)
    low, high = stats.norm.ppf(first), stats.norm.ppf(last)
    for k in range(points):
        v = low + (high - low) * k / (points - 1)
        x = mean + sd * v
        # The level at the mean is zero only up to rounding: its index may
        # print as -0.0000, so the last digits are compared as numbers.
        lines.append(
            row(
                fields,
                [masked("E16.9", x, 1e-6 * (abs(sd) + abs(x))), masked("F9.6", PHI(v), 6e-7), masked("F8.4", -v, 6e-5)],
            )
        )
    return lines + [""]


# ---- calculation report -------------------------------------------------------------


def calculation_report(event, description, method, label="Probability of", rows=()):
    """RPRCAL: the settings rows (Method, Option and Value from columns 1,
    25 and 49); ROWS, when given, a run of rows that must appear among them."""
    lines = [""] + titles(label, event, [description], method) + ["", ""]
    lines += ["Method" + " " * 18 + "Option" + " " * 18 + "Value", "-" * 78]
    lines += ["<<SKIP>>"]
    if rows:
        lines += [(m[:23].ljust(24) + o[:23].ljust(24) + v).rstrip() for m, o, v in rows] + ["<<SKIP>>"]
    lines += ["General info" + " " * 12 + "Time of analysis" + " " * 8 + "<<*20>>"]
    lines += [" " * 24 + "CPU time used" + " " * 11 + "<<*1>> seconds"]
    return lines


# ---- parametric sensitivity tables ----------------------------------------------------


def pretty(value, digits=11):
    """STRDBLTXT "Pretty": fixed notation from 0.1 up to 10**digits, else the
    exponent form with one digit before the point; trailing zeros of the
    fraction and a zero exponent removed."""
    if value == 0.0:
        return "0.0"
    a = abs(value)
    if 0.1 <= a < 10.0**digits:
        text = "%.*f" % (max(digits - math.floor(math.log10(a)) - 1, 1), value)
        text = text.rstrip("0")
        return text + "0" if text.endswith(".") else text
    mantissa, exponent = ("%.*E" % (digits, value)).split("E")
    mantissa = mantissa.rstrip("0")
    if mantissa.endswith("."):
        mantissa += "0"
    return mantissa if int(exponent) == 0 else "%sE%+03d" % (mantissa, int(exponent))


def relative(fmt, value, rel):
    """A field whose value the analysis finds by a search: REL of its size,
    plus half a unit of the last printed digit."""
    if fmt.startswith("F"):
        unit = 10.0 ** -int(fmt.split(".")[1])
    else:
        decimals = int(fmt.split(".")[1])
        unit = 10.0 ** (math.floor(math.log10(abs(value))) - decimals) if value else 1e-300
    return masked(fmt, value, rel * abs(value) + 0.5 * unit)


def sensitivity_table(mode, measure, column, value, value_tol, rows, increment, title_lines):
    """RPSENS without standard deviations: the title lines (mode 0), the
    measure line, the table of the parameters (variable, type, parameter,
    value, derivative) and its sensitivity measures."""
    lines = (["", ""] + title_lines + ["", ""]) if mode == 0 else [""]
    lines.append(CENTRE + "Parametric sensitivity result for %s = %s" % (measure, "<<P|%.10g|%.6g>>" % (value, value_tol)))
    lines.append("")
    first = max(1, (W - 61 - 9) // 2)
    wide = measure in ("Probability", "Probability derivative", "Crossing Rate", "Mean", "Standard Deviation")
    fields = [
        Field("Variable", "A", first, 12),
        Field("Type", "A", first + 13, 12),
        Field("Parameter", "A", first + 26, 12),
        Field("Value", "E", first + 39, 10),
        Field(column, "E", first + 50, 10),
        Field("Measure", "E" if wide else "F", first + 61, 9),
    ]
    lines += headings(fields)
    previous = None
    for variable, kind, parameter, x, d, *spread_d in rows:
        shown = variable != previous
        previous = variable
        m = d * x * increment
        if spread_d:
            # A derivative drawn by the simulation: within spread_d of d.
            t = spread_d[0]
            derivative = masked("E10.3", d, t + 1e-3 * abs(d) + 1e-12)
            measure = masked("E9.2" if wide else "F9.5", m, abs(x * increment) * t + 1e-2 * abs(m) + 1e-5)
        else:
            derivative = relative("E10.3", d, 1e-4)
            measure = relative("E9.2", m, 1e-4) if wide else relative("F9.5", m, 1e-4)
        lines.append(
            row(
                fields,
                [
                    variable.ljust(12) if shown else None,
                    kind.ljust(12) if shown else None,
                    parameter.ljust(12),
                    e_form(x, 10, 3),
                    derivative,
                    measure,
                ],
            )
        )
    return lines + [""]


def sample_moments(x):
    """Mean, deviation (n - 1), skewness and kurtosis (both corrected for
    bias, scipy.stats with bias=False; kurtosis not in excess)."""
    return (
        x.mean(axis=-1),
        x.std(axis=-1, ddof=1),
        stats.skew(x, axis=-1, bias=False),
        stats.kurtosis(x, axis=-1, fisher=False, bias=False),
    )


def distribution_sensitivity_report(name, description, n, replicates=4000):
    """RPDSI1 "Sen" of m = r - s by Monte Carlo simulation: the four moment
    tables of RPSENS (Mean in mode 0 with the titles, the others in mode -1).
    A simulated moment's derivative by a parameter is that of the sample
    moment along the sample path x = mR + sR uR - mS - sS uS; its reference
    and spread come from replicated samples (numpy, fixed seed): the mean
    and K standard deviations of each derivative over the replicates."""
    rng = np.random.default_rng(20261214)
    ur = rng.standard_normal((replicates, n))
    us = rng.standard_normal((replicates, n))
    theta = {"mR": 200.0, "sR": 20.0, "mS": 150.0, "sS": 10.0}

    def moments(t):
        return sample_moments(t["mR"] + t["sR"] * ur - t["mS"] - t["sS"] * us)

    base = moments(theta)
    derivatives = {}
    for key in theta:
        h = 1e-4 * theta[key]
        up = dict(theta, **{key: theta[key] + h})
        down = dict(theta, **{key: theta[key] - h})
        derivatives[key] = [(a - b) / (2 * h) for a, b in zip(moments(up), moments(down))]
    title = titles("Distribution of", name, [description], "Monte Carlo simulation")
    measures = [
        ("Mean", "dMean/dPar"),
        ("Standard Deviation", "dStDv/dPar"),
        ("Skewness", "dSkew/dPar"),
        ("Kurtosis", "dKurt/dPar"),
    ]
    order = [("r", "Mean", "mR"), ("r", "Stand-Dev", "sR"), ("s", "Mean", "mS"), ("s", "Stand-Dev", "sS")]
    lines = []
    for k, (measure, column) in enumerate(measures):
        value = base[k]
        rows = []
        for variable, parameter, key in order:
            d = derivatives[key][k]
            rows.append((variable, "Normal", parameter, theta[key], float(d.mean()), float(K * d.std() + 1e-9)))
        lines += sensitivity_table(
            0 if k == 0 else -1, measure, column, float(value.mean()), float(K * value.std()), rows, 0.1, title
        )
    return lines


def sensitivity_report(event, description, beta, p, rows, increment):
    """RPFOSO "Sen" of a single event: no union part, so RPFSCT of cut 1,
    which prints no titles of its own and hands over to RPSENS for the
    probability (mode 0: titles), the index and log10 P (mode -1). The
    derivative and crossing-rate tables have no value to print."""
    title = titles("Probability of", event, [description], "FORM")
    # The run asks for a tight convergence (1e-10 on 1 - cos of the angle),
    # so the point, and with it every derivative, is the closed form's to
    # far more than the printed digits.
    t_beta, t_p = 1e-7 * beta, 1e-6 * p
    density = stats.norm.pdf(beta)
    log10p = math.log10(p)
    as_prob = [(v, k, n, x, -density * d) for v, k, n, x, d in rows]
    as_log = [(v, k, n, x, -density * d / (p * math.log(10.0))) for v, k, n, x, d in rows]
    lines = sensitivity_table(0, "Probability", "dProb/dPar", p, t_p, as_prob, increment, title)
    lines += sensitivity_table(-1, "Beta", "dBeta/dPar", beta, t_beta, rows, increment, title)
    lines += sensitivity_table(-1, "Log10(Prob)", "dLg10/dPar", log10p, t_p / (p * math.log(10.0)), as_log, increment, title)
    return lines


def sorm_summary(event, description, p, beta):
    """RPFSCT "Sum" of a single event computed by SORM: the FORM and SORM
    lines of probability and index. A linear limit state has no curvature,
    so SORM equals FORM."""
    t_beta, t_p = form_slack(beta)
    lines = [""] + titles("Probability of", event, [description], "SORM") + ["", ""]
    lines += [summary_probability("FORM", p, t_p), summary_probability("SORM", p, 2 * t_p), ""]
    lines += [summary_beta("FORM", beta, t_beta), summary_beta("SORM", beta, 2 * t_beta), ""]
    return lines + [""]


# ---- probability simulation (Monte Carlo, directional) --------------------------------


CONF = 90.0  # "RES CONF VAL"
KCONF = stats.norm.ppf((1 + CONF / 100) / 2)


def spread(fmt, f, lo, hi):
    """A field holding f(x) for an x the simulation draws within [lo, hi]:
    the reference is the middle of f's range there, the tolerance its half
    width plus half a unit of the last printed digit."""
    values = [f(lo + (hi - lo) * k / 200.0) for k in range(201)]
    a, b = min(values), max(values)
    decimals = int(fmt.split(".")[1])
    if fmt.startswith("F"):
        unit = 10.0**-decimals
    else:
        top = max(abs(a), abs(b))
        unit = 10.0 ** (math.floor(math.log10(top)) - decimals) if top else 1e-300
    return masked(fmt, (a + b) / 2, (b - a) / 2 + 0.5 * unit)


def e10(v):
    return e_form(v, 10, 3)


def simulation_final_lines(p, sd_low, sd_high, n):
    """The final results of RPPSIM (plain layout) for an estimate drawn
    within p +- K sd_high and a deviation within [sd_low, sd_high]: the
    probability line with its confidence interval, the index and log10
    lines with theirs (DISTRA "Conf Prob", "Conf Beta", "Conf Log10(P)")."""
    f = (W - 63) // 2
    lo_p, hi_p = p - K * sd_high, p + K * sd_high
    sd_mid = (sd_low + sd_high) / 2

    def conf_lo(x):
        return max(0.0, x - KCONF * sd_mid)

    def conf_hi(x):
        return min(1.0, x + KCONF * sd_mid)

    # The bounds move with the deviation too: their band holds both.
    dk = KCONF * (sd_high - sd_low) / 2
    heading = " " * (f - 1) + "               Estimate  Stand-Dev C-of-V " + "%2d" % round(CONF) + "% confidence interv"
    rule = " " * (f - 1) + "              --------- ---------- ------ --" + "-" * 19
    cov_lo, cov_hi = sd_low / hi_p, sd_high / lo_p
    prob = (
        " " * (f - 1)
        + "Probability  "
        + spread("E10.3", lambda x: x, lo_p, hi_p)
        + " "
        + masked("E10.3", sd_mid, (sd_high - sd_low) / 2 + 0.5e-3 * sd_high)
        + " "
        + masked("F6.3", (cov_lo + cov_hi) / 2, (cov_hi - cov_lo) / 2 + 5e-4)
        + " "
        + masked("E10.3", conf_lo(p), K * sd_high + dk + 0.5e-3 * p)
        + " "
        + masked("E10.3", conf_hi(p), K * sd_high + dk + 0.5e-3 * p)
    )

    def beta(x):
        return -stats.norm.ppf(x)

    beta_line = (
        " " * (f - 1)
        + "Beta        "
        + spread("F8.4", beta, lo_p, hi_p)
        + " " * 22
        + spread("F7.4", lambda x: beta(x + KCONF * (sd_mid + (sd_high - sd_low) / 2)), lo_p, hi_p)
        + "   "
        + " "
        + spread("F7.4", lambda x: beta(x - KCONF * (sd_mid + (sd_high - sd_low) / 2)), lo_p, hi_p)
        + "   "
    ).rstrip()
    log_line = (
        " " * (f - 1)
        + "Log10(Prob)  "
        + spread("E10.3", math.log10, lo_p, hi_p)
        + " " * 19
        + spread("E10.3", lambda x: math.log10(x - KCONF * (sd_mid + (sd_high - sd_low) / 2)), lo_p, hi_p)
        + " "
        + spread("E10.3", lambda x: math.log10(x + KCONF * (sd_mid + (sd_high - sd_low) / 2)), lo_p, hi_p)
    )
    return [center("Final results after %d simulations" % n), "", heading, rule, prob, beta_line, log_line, ""]


def simulation_table_fields():
    c = max(1, (W - 62) // 2)
    return [
        Field("NoSim", "I", c, 6),
        Field("Probability", "E", c + 7, 12),
        Field("StDv(Prob)", "E", c + 20, 12),
        Field("C-of-V", "A", c + 33, 6),
        Field("Beta", "F", c + 40, 9),
        Field("Log10(Prob)", "E", c + 53, 12),
    ]


def simulation_row(m, p, sd_one, fields):
    """An intermediate row after m simulations of values whose deviation
    is at most sd_one each."""
    sd = sd_one / math.sqrt(m)
    lo, hi = p - K * sd, p + K * sd
    return row(
        fields,
        [
            "%6d" % m,
            spread("E12.5", lambda x: x, lo, hi),
            masked("E12.5", sd / 2, sd / 2 * (1 + K / math.sqrt(m)) + 1e-8),
            "<<*6>>",
            spread("F9.5", lambda x: -stats.norm.ppf(x), lo, hi),
            spread("E12.5", math.log10, lo, hi),
        ],
    )


def simulation_report(word, event, description, method, p, sd_low, sd_high, n, points=None, sd_one=None):
    """RPPSIM of a probability simulation (plain layout). POINTS: the
    intermediate row counts of RPINTP ("All"); None for Monte Carlo, whose
    rows are the run's own history records (only the last is compared)."""
    lines = [""] if word == "All" else []
    lines += [""] + titles("Probability of", event, [description], method) + ["", ""]
    final = simulation_final_lines(p, sd_low, sd_high, n)
    if method == "Directional simulation":
        # The search along the directions the run used (the default), under
        # the count of simulations.
        final = final[:1] + [center("Search along the directions: Medium Safe")] + final[1:]
    lines += final
    if word == "Sum":
        # The closing blank line belongs to the directional tables.
        return lines + ([""] if method == "Directional simulation" else [])
    lines += ["", center("Intermediate simulation results:"), ""]
    fields = simulation_table_fields()
    lines += headings(fields)
    if points is None:
        return lines + ["<<SKIP>>"]
    for m in points:
        lines.append(simulation_row(m, p, sd_one, fields))
    return lines + ["<<SKIP>>"]


def conditional_directional_deviation(samples=2000000):
    """The deviation of one direction's contribution to the ratio estimate
    of P(a | c) by directional simulation in the plane (u_r, u_t), a:
    u_r < -2, c: u_t < 1, for random directions: along the ray at angle t the
    radius R (chi with two degrees of freedom, P(R > x) = exp(-x^2/2)) lies in
    a and c between -2/cos t and 1/sin t, in c below 1/sin t; the estimate is
    sum v / sum w, whose deviation by the delta method is that of
    v - P w over E[w] (numpy, fixed seed). Orthogonal direction sets only
    lower it."""
    rng = np.random.default_rng(3)
    t = rng.uniform(0.0, 2.0 * math.pi, samples)
    c, s = np.cos(t), np.sin(t)
    with np.errstate(divide="ignore"):
        r_a = np.where(c < 0, -2.0 / np.where(c < 0, c, -1.0), np.inf)
        r_c = np.where(s > 0, 1.0 / np.where(s > 0, s, 1.0), np.inf)
    tail = lambda x: np.exp(-0.5 * np.minimum(x, 1e3) ** 2)
    v = np.where(r_a < r_c, tail(r_a) - tail(r_c), 0.0)
    w = 1.0 - tail(r_c)
    ratio = v.mean() / w.mean()
    return ratio, float(np.std(v - ratio * w) / w.mean())


def simulated_cut_summary(event, description, method, word, p, beta, t_p_sim, t_beta_sim):
    """RPFSCT "Sum" of a single event computed by axis-orthogonal ("AXOR")
    or design-point ("DSPS") simulation: the FORM lines and the
    simulation's, probabilities first, then the indices."""
    t_beta, t_p = form_slack(beta)
    lines = [""] + titles("Probability of", event, [description], method) + ["", ""]
    lines += [summary_probability("FORM", p, t_p), summary_probability(word, p, t_p_sim), ""]
    lines += [summary_beta("FORM", beta, t_beta), summary_beta(word, beta, t_beta_sim), ""]
    return lines + [""]


def history_report(label, event, description, method):
    """RPRHIS: the title box between blank lines, then the history lines
    the analysis wrote (their text is the analysis' own)."""
    return [""] + titles(label, event, [description], method) + ["", "<<SKIP>>"]


def crossing_rate_report(word, event, description, rate, rate_tol, importance=None):
    """RPFSCT of a single event's crossing-rate result (FORM): the title box
    with "Crossing Rate of"; no probability, index or derivative is stored
    for the cut, so of the summary lines only the blank line between the
    probability and index groups, the crossing-rate line (label
    "Crossing Rate    :" and 9 blanks, 44 characters, centred) and the blank
    lines of steps 8 and 11 remain. With "All" the importance factors of the
    rate follow (IMPORTANCE: (name, factor, tolerance))."""
    lines = [""] + titles("Crossing Rate of", event, [description], "FORM") + ["", ""]
    lines += ["", center_masked("FORM Crossing Rate    :" + " " * 9 + masked("E12.5", rate, rate_tol), 44), "", ""]
    if word == "All":
        lines += ["", ""] + importance_table(importance)
    return lines


def discrete_process_report(word, name, description, rows, n, coordinate_line):
    """RPRDPC of a one-coordinate top variable (no sensitivities): the title
    box, a blank line, the coordinate line and one row per time point ("Sum"
    only the last, then a blank line). No page control comes before the rows,
    so the table started with the title box and prints no column headings;
    the nomenclature of "All" is not printed on the screen. ROWS: (time,
    mean, standard deviation) of a normal quantity, the moments drawn by N
    simulations (K standard errors)."""
    m = max(1, (W - 58) // 2)
    fields = [
        Field("Time", "F", m, 12),
        Field("Mean", "E", m + 13, 12),
        Field("Standard-Dev", "E", m + 26, 12),
        Field("Skewness", "F", m + 39, 9),
        Field("Kurtosis", "F", m + 49, 9),
    ]
    lines = titles("Distribution of", name, [description], "Monte Carlo simulation") + [""] + coordinate_line
    for time, mean, sd in rows if word == "All" else rows[-1:]:
        values = [
            f_form(time, 12, 5),
            masked("E12.5", mean, K * sd / math.sqrt(n)),
            deviation_field("E12.5", sd, n),
            masked("F9.4", 0.0, K * math.sqrt(6.0 / n)),
            masked("F9.4", 3.0, kurtosis_tol(n) + 6.0 / n),
        ]
        lines.append(row(fields, values))
    return lines + ([""] if word == "Sum" else [])


# ---- union with bounds ---------------------------------------------------------------


def bounded_union_summary(event, description, members, p_single, p_pair, lower, upper):
    """RPFOSO "Sum" of a union of single events analysed with bounds: the
    bounds, the number of subevents, the intersection matrix (row i holding
    P(i, 1) .. P(i, i), three triples a row) and then RPFSCT of every
    subevent under the union's name. MEMBERS: (name, definition) in cut
    order. The probabilities come from the design-point searches and the
    multinormal integrals, so they are compared within their slack."""
    t_beta, t_p = form_slack(-stats.norm.ppf(p_single))
    beta_single = -stats.norm.ppf(p_single)
    lines = [""] + titles("Probability of", event, [description], "FORM") + ["", ""]

    def bound_line(label, value, tol, beta):
        if beta:
            return center_masked(label + " " * 20 + masked("F8.4", value, tol), 39)
        return center_masked(label + " " * 9 + masked("E12.5", value, tol), 39)

    s = len(members)
    t_union = s * t_p
    lines += [bound_line("Lower Probability:", lower, t_union, False)]
    lines += [bound_line("Upper Probability:", upper, t_union, False), ""]
    t_ub = t_union / stats.norm.pdf(stats.norm.ppf(upper)) + 0.5e-4
    t_lb = t_union / stats.norm.pdf(stats.norm.ppf(lower)) + 0.5e-4
    lines += [bound_line("Lower Beta:", -stats.norm.ppf(upper), t_ub, True)]
    lines += [bound_line("Upper Beta:", -stats.norm.ppf(lower), t_lb, True), "", ""]
    lines += [center("Number of subevents:" + " " * 4 + str(s)), "", ""]
    lines += [center("Subevent Intersection Probabilities:"), ""]
    g = min(s, 3)
    first = max(1, (W + 1 - 23 * g) // 2)
    fields = []
    for t in range(g):
        col = first + 23 * t
        fields += [Field("Subi", "I", col, 4), Field("Subj", "I", col + 5, 4), Field("Probability", "E", col + 10, 12)]
    lines += headings(fields)
    for i in range(1, s + 1):
        for a in range(1, i + 1, 12):
            block = list(range(a, min(i, a + 11) + 1))
            for r in range(0, len(block), 3):
                values = []
                for j in block[r : r + 3]:
                    value = p_single if i == j else p_pair
                    tol = t_p if i == j else 2 * p_single * t_p + 1e-3 * p_pair
                    values += ["%4d" % i, "%4d" % j, masked("E12.5", value, tol)]
                lines.append(row(fields, values + [None] * (3 * g - len(values))))
    cut_first = max(1, (W - 53) // 2)
    cut_fields = [Field("Subevent", "A", cut_first, 12), Field("Definition", "A", cut_first + 13, 40)]
    for k, (name, text) in enumerate(members, 1):
        lines += ["", ""] + box(["Subevent number %d in union: %s" % (k, event)]) + [""]
        lines += [summary_probability("FORM", p_single, t_p), "", summary_beta("FORM", beta_single, t_beta), ""]
        lines += ["", "", center("Description of subevent"), ""] + headings(cut_fields)
        lines += [row(cut_fields, [name.ljust(12), text]), ""]
    return lines


# ---- the golden files ---------------------------------------------------------------


def write(folder, name, lines):
    with open(os.path.join(folder, name), "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def main():
    folder = sys.argv[1]
    # R - S: beta = (200 - 150) / sqrt(20^2 + 10^2), alpha = (-20, 10) / sqrt(500).
    beta = BETA_RS
    p = PHI(-beta)
    importance = [("r", 100 * 400 / 500), ("s", 100 * 100 / 500)]
    ur, us = -beta * 20 / math.sqrt(500), beta * 10 / math.sqrt(500)
    point = [
        ("r", "Normal", 200 + 20 * ur, ur, 20.0),
        ("s", "Normal", 150 + 10 * us, us, 10.0),
        ("m", "g", 0.0, None, 1e-6),
    ]
    write(folder, "form_summary.golden", form_cut_report("Sum", "e1", "failure", p, beta, importance, point))
    write(folder, "form_all.golden", form_cut_report("All", "e1", "failure", p, beta, importance, point))
    write(folder, "form_importance.golden", form_cut_report("Imp", "e1", "failure", p, beta, importance, point))
    write(folder, "form_settings.golden", calculation_report("e1", "failure", "FORM"))
    # The union of a (r < 160) and b (s > 160): independent events.
    pa, pb = PHI(-2.0), PHI(-1.0)
    union = pa + pb - pa * pb
    write(
        folder,
        "union_summary.golden",
        system_cut_summary(
            "u1",
            "either",
            union,
            -stats.norm.ppf(union),
            [("a", definition("r", "<", 160.0)), ("b", definition("s", ">", 160.0))],
        ),
    )
    # The intersection of a and b: P = Phi(-2) Phi(-1) (independent events).
    both = pa * pb
    write(
        folder,
        "intersection_summary.golden",
        system_cut_summary(
            "i1",
            "both",
            both,
            -stats.norm.ppf(both),
            [("a", definition("r", "<", 160.0)), ("b", definition("s", ">", 160.0))],
        ),
    )
    # q: the distribution generated from s, and e2: q > 160, so P = Phi(-1);
    # the point holds q and, in the generated distribution's own
    # linearisation, s, both at 160 (u = 1).
    generated = [
        ("q", "GeneratedDis", 160.0, 1.0, 10.0),
        ("q", "GeneratedBy", None, None, None),
        ("s", "Normal", 160.0, 1.0, 10.0),
    ]
    write(folder, "generated_all.golden", form_cut_report("All", "e2", "generated", pb, 1.0, [("q", 100.0)], generated))
    # k = a given c (c independent of a): P = Phi(-2), beta 2. The report of
    # a conditional event prints the cut-set tables of cut 0: summary lines
    # and, with "All", the importance factors (r 100 %, t 0 %).
    conditional = form_cut_report("Sum", "k", "a given c", pa, 2.0, None, None)
    write(folder, "conditional_summary.golden", conditional)
    write(folder, "conditional_all.golden", conditional + ["", ""] + importance_table([("r", 100.0), ("t", 0.0)]))
    # Deterministic analysis of r at its mean, and of e1 at the u-space origin
    # (the margin 200 - 150 = 50 is positive: the event does not occur).
    write(folder, "deterministic_variable.golden", deterministic_variable_report("r", "resistance", "Normal", 200.0, 0.0))
    write(folder, "deterministic_event.golden", deterministic_event_summary("e1", "failure", 50.0))
    # Monte Carlo distribution of x1 ~ N(10, 2): 1000 simulations, 10 rows.
    write(folder, "distribution_all.golden", distribution_report("x1", "resistance", 10.0, 2.0, 1000, 10))
    write(folder, "distribution_summary.golden", distribution_report("x1", "resistance", 10.0, 2.0, 1000, 10, "Sum"))
    # Sensitivities of e1 to the four parameters, in the order they were
    # marked: beta = (mR - mS) / sqrt(sR^2 + sS^2).
    s_rs = math.sqrt(500.0)
    sens_rows = [
        ("r", "Normal", "Mean", 200.0, 1.0 / s_rs),
        ("r", "Normal", "Stand-Dev", 20.0, -beta * 20.0 / s_rs**2),
        ("s", "Normal", "Mean", 150.0, -1.0 / s_rs),
        ("s", "Normal", "Stand-Dev", 10.0, -beta * 10.0 / s_rs**2),
    ]
    write(folder, "sensitivity.golden", sensitivity_report("e1", "failure", beta, p, sens_rows, 0.1))
    write(folder, "sorm_summary.golden", sorm_summary("e1", "failure", p, beta))
    # Monte Carlo simulation of b (s > 160, P = Phi(-1)) with 1000
    # simulations: the deviation of the estimate sqrt(P(1 - P)/N) as drawn.
    sd_mc = math.sqrt(pb * (1 - pb) / 1000)
    low_mc = math.sqrt((pb - K * sd_mc) * (1 - pb + K * sd_mc) / 1000)
    high_mc = math.sqrt(0.25 / 1000)
    write(folder, "montecarlo_summary.golden", simulation_report("Sum", "b", "strong", "Monte Carlo simulation", pb, low_mc, high_mc, 1000))
    write(folder, "montecarlo_all.golden", simulation_report("All", "b", "strong", "Monte Carlo simulation", pb, low_mc, high_mc, 1000))
    # Directional simulation of e1 (the line at distance beta in the plane):
    # a random direction at angle t to the design point contributes
    # exp(-beta^2 / (2 cos^2 t)) (the chi-square tail beyond the limit
    # state), whose mean is Phi(-beta) and mean square Phi(-sqrt(2) beta); the
    # deviation of one value is at most that of a random direction.
    sd_dir = math.sqrt(PHI(-math.sqrt(2.0) * beta) - p * p)
    # The conditional k = a given c by directional simulation: the ratio
    # estimate and its delta-method deviation, rows at 333, 667 and 1000.
    ratio, sd_ratio = conditional_directional_deviation()
    assert abs(ratio - pa) < 1e-3 * pa
    write(
        folder,
        "conditional_directional_all.golden",
        simulation_report("All", "k", "a given c", "Directional simulation", pa, 0.0, sd_ratio / math.sqrt(1000), 1000, [333, 667, 1000], sd_ratio),
    )
    write(
        folder,
        "directional_all.golden",
        simulation_report("All", "e1", "failure", "Directional simulation", p, 0.0, sd_dir / math.sqrt(1000), 1000, [333, 667, 1000], sd_dir),
    )
    # The union of 14 independent events k1 .. k14: u_i > 3 with u_i standard
    # normal, analysed with bounds: P_i = Phi(-3), P_ij = P_i P_j. In any
    # order the order-dependent bounds are 14 p - 91 p^2 (lower) and
    # 14 p - 13 p^2 (upper); the greedy, removal and spanning-tree bounds
    # give the same.
    p3 = PHI(-3.0)
    members = [("k%d" % i, definition("u%d" % i, ">", 3.0)) for i in range(1, 15)]
    write(
        folder,
        "union14_summary.golden",
        bounded_union_summary("series", "fourteen", members, p3, p3 * p3, 14 * p3 - 91 * p3 * p3, 14 * p3 - 13 * p3 * p3),
    )
    # Latin hypercube distribution of x1 (1000 simulations) and mean-value
    # FORM fractiles of the margin m = r - s ~ N(50, sqrt(500)).
    write(
        folder,
        "latin_all.golden",
        distribution_report("x1", "resistance", 10.0, 2.0, 1000, None, method="Latin Hypercube simulation"),
    )
    write(folder, "meanvalue_form.golden", mean_value_form_report("m", "margin", 50.0, math.sqrt(500.0)))
    write(folder, "distribution_sensitivity.golden", distribution_sensitivity_report("m", "margin", 1000))
    # Axis-orthogonal simulation of e1: along the design-point direction the
    # linear limit state is crossed at beta exactly, so every sample gives
    # Phi(-beta) (allowed 1 %). Design-point simulation, 1000 samples drawn
    # around the design point: one weighted indicator has the mean square
    # exp(beta^2) Phi(-2 beta), so the estimate's deviation is known.
    t_beta, t_p = form_slack(beta)
    write(
        folder,
        "axis_orthogonal_summary.golden",
        simulated_cut_summary("e1", "failure", "Axis Orthogonal simulation", "AXOR", p, beta, t_p + 0.01 * p, t_beta + 0.01 * p / stats.norm.pdf(beta)),
    )
    sd_dps = math.sqrt((math.exp(beta * beta) * PHI(-2 * beta) - p * p) / 1000)
    write(
        folder,
        "design_point_summary.golden",
        simulated_cut_summary("e1", "failure", "Design point simulation", "DSPS", p, beta, t_p + K * sd_dps, t_beta + K * sd_dps / stats.norm.pdf(beta) * 1.2),
    )
    # The stop criteria of a central Monte Carlo run: 1000 simulations as
    # defined, the program's default CPU limit (60 s) and no CoV target.
    stop_rows = [
        ("Monte Carlo Sim (Prob)", "Stop Criteria:", "Simulations: 1000"),
        ("", "", "CPU seconds: 60.0"),
        ("", "", "Coef of Var: No requirement"),
        ("", "", ""),
    ]
    write(folder, "montecarlo_settings.golden", calculation_report("b", "strong", "Monte Carlo simulation", rows=stop_rows))
    # The up-crossing rate of the level 3 by a stationary Gaussian process
    # x ~ N(0, 1) with derivative x' ~ N(0, 2) (Rice): nu = s' / (2 pi s)
    # exp(-u^2 / (2 s^2)) = 2 / (2 pi) exp(-4.5); FORM is exact for this
    # linear limit state up to the search's slack in the index (d nu / d beta
    # = -beta nu). The importance factors are the squared derivatives of the
    # rate to a shift of each standard normal coordinate: 3 nu for x (the
    # level), and for x' the derivative of E[x'+] = s' phi(m / s') + m
    # Phi(m / s') to its mean m = 2 u at 0 over its value: 2 Phi(0) /
    # (2 phi(0)), i.e. sqrt(pi / 2) nu. So x carries 9 / (9 + pi / 2); the
    # rate's differences are finite, so 0.3 percentage points are allowed.
    nu = 2.0 / (2.0 * math.pi) * math.exp(-4.5)
    t_nu = 3.0 * nu * form_slack(3.0)[0] + 0.5e-8
    share = 9.0 / (9.0 + math.pi / 2.0)
    rate_importance = [("x", 100 * share, 0.3), ("xd", 100 * (1 - share), 0.3)]
    write(folder, "crossing_summary.golden", crossing_rate_report("Sum", "up", "level 3 up-crossed", nu, t_nu))
    write(folder, "crossing_all.golden", crossing_rate_report("All", "up", "level 3 up-crossed", nu, t_nu, rate_importance))
    # The random walk g = p + xs of a discrete process from time 0 with
    # duration 5 and step 1: p ~ N(0, 1) drawn once and then taking g's value
    # of the step before, xs ~ N(0.5, 1) drawn anew at every step, so at the
    # k-th time point (time k) g = p + xs_1 + ... + xs_k ~ N(0.5 k, sqrt(1 + k)).
    # g is a function variable: its coordinate line is its name, "-" and the
    # coordinate's name; a one-coordinate formula has no coordinate name
    # (only functions of several coordinates are asked for one), so the line
    # is "g-".
    walk = [(float(k), 0.5 * k, math.sqrt(1.0 + k)) for k in range(1, 6)]
    walk_line = ["g-"]
    write(folder, "discrete_summary.golden", discrete_process_report("Sum", "g", "random walk", walk, 1000, walk_line))
    write(folder, "discrete_all.golden", discrete_process_report("All", "g", "random walk", walk, 1000, walk_line))
    write(folder, "sorm_history.golden", history_report("Probability of", "e1", "failure", "SORM"))
    write(
        folder,
        "distribution_settings.golden",
        calculation_report("x1", "resistance", "Monte Carlo simulation", "Distribution of"),
    )


if __name__ == "__main__":
    main()
