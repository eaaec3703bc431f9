#!/usr/bin/env python3
"""Writes the golden files of the result-report test (kestra_reports_test.sh).

Every line is worked out here from the report rules of the result reports
(title box, summary lines, importance-factor, linearisation, deterministic,
union and distribution-simulation tables) and every number from its closed
form with SciPy; nothing is taken from the program's output. Numbers that a
simulation draws at random are written as <<FMT|REF|TOL>> fields, with TOL
K standard errors of the estimate (see compare_reports.py). The program seeds
its draws afresh on every run and one report holds some sixty such values, so
K is 4.5 (a false alarm about once in 150000 values) rather than 3 (which
would fail about one run in six).

The model (command files in ../data):
  r ~ N(200, 20), s ~ N(150, 10), independent; g(r, s) = r - s; margin m = g.
  e1: m < 0          FORM: beta = 50/sqrt(500), P = Phi(-beta), alpha^2 = 80/20 %,
                     design point r = s = 160.
  a:  r < 160        P = Phi(-2);   b: s > 160   P = Phi(-1)
  u1 = a or b        P = Pa + Pb - Pa*Pb (independent events)
  x1 ~ N(10, 2)      distribution by Monte Carlo (1000 simulations),
                     deterministic analysis at the mean.

Usage: make_golden.py <golden folder>   (run with a python3 that has SciPy)
"""
import math
import os
import sys

from scipy import stats

W = 79  # print width on the screen
PHI = stats.norm.cdf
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
    for name, factor in sorted(items, key=lambda x: -x[1]):
        lines.append(row(fields, [name.ljust(12), f_form(factor, 10, 1)]))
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


def moments_lines(mean, sd, n):
    """The mean and deviation lines with the moments drawn by the simulation:
    tolerances of K standard errors of a normal sample of n."""
    t_mean = K * sd / math.sqrt(n)
    t_sd = K * sd / math.sqrt(2 * (n - 1))
    t_skew = K * math.sqrt(6.0 / n)
    t_kurt = K * math.sqrt(24.0 / n)
    return [
        center("Mean        : " + masked("E12.5", mean, t_mean) + "    Skewness: " + masked("E12.5", 0.0, t_skew)),
        center("Standard-Dev: " + masked("E12.5", sd, t_sd) + "    Kurtosis: " + masked("E12.5", 3.0, t_kurt)),
    ]


def center_masked(text, visible_length):
    return " " * ((W - visible_length) // 2) + text


def distribution_report(name, description, mean, sd, n, rows, word="All"):
    lines = [""] + titles("Distribution of", name, [description], "Monte Carlo simulation") + ["", ""]
    lines += [center("Final results after %d simulations" % n), ""]
    # The two moment lines are 53 characters before centring.
    t = moments_lines(mean, sd, n)
    lines += [center_masked(x.strip(), 53) for x in t] + ["", ""]
    if word == "Sum":
        return lines + [""]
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
                    masked("E12.6", sd, K * sd / math.sqrt(2 * (k - 1))),
                    masked("F9.4", 0.0, K * math.sqrt(6.0 / k)),
                    masked("F9.4", 3.0, K * math.sqrt(24.0 / k) + 6.0 / k),
                ],
            )
        )
    lines += ["", "", center("Empirical Distribution"), ""]
    e = max(1, (W - 23) // 2)
    fields = [Field("Fractile", "E", e, 16), Field("Prob", "F", e + 17, 6)]
    lines += headings(fields)
    for p in (0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999):
        d = int(p * (n + 1))
        if not (0 < d < n):
            continue
        z = stats.norm.ppf(p)
        # Standard error of the sample p-quantile: sqrt(p(1-p)/n) / density.
        se = sd * math.sqrt(p * (1 - p) / n) / stats.norm.pdf(z)
        lines.append(row(fields, [masked("E16.9", mean + sd * z, K * se + 0.01 * sd), f_form(p, 6, 3)]))
    return lines + [""]


# ---- calculation report -------------------------------------------------------------


def calculation_report(event, description, method, label="Probability of"):
    lines = [""] + titles(label, event, [description], method) + ["", ""]
    lines += ["Method" + " " * 18 + "Option" + " " * 18 + "Value", "-" * 78]
    lines += ["<<SKIP>>"]
    lines += ["General info" + " " * 12 + "Time of analysis" + " " * 8 + "<<*20>>"]
    lines += [" " * 24 + "CPU time used" + " " * 11 + "<<*1>> seconds"]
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
    # Deterministic analysis of r at its mean, and of e1 at the u-space origin
    # (the margin 200 - 150 = 50 is positive: the event does not occur).
    write(folder, "deterministic_variable.golden", deterministic_variable_report("r", "resistance", "Normal", 200.0, 0.0))
    write(folder, "deterministic_event.golden", deterministic_event_summary("e1", "failure", 50.0))
    # Monte Carlo distribution of x1 ~ N(10, 2): 1000 simulations, 10 rows.
    write(folder, "distribution_all.golden", distribution_report("x1", "resistance", 10.0, 2.0, 1000, 10))
    write(folder, "distribution_summary.golden", distribution_report("x1", "resistance", 10.0, 2.0, 1000, 10, "Sum"))
    write(
        folder,
        "distribution_settings.golden",
        calculation_report("x1", "resistance", "Monte Carlo simulation", "Distribution of"),
    )


if __name__ == "__main__":
    main()
