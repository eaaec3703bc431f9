#!/usr/bin/env python3
"""Works out the printed output of the printing SQP optimiser at print levels 1,
2 and 3 for three small runs, from the layout rules of the printed output and
the iterates derived by hand below, and writes the golden files
data/sqp_print_level_<k>.txt (each line ends with the marker "|").

The runs (single-event instance, SCBOU = -1 with scale factors 1, ACC = 1e-10,
MAXFUN 10, MAXIT 20, MODE 0, full matrix):

A. minimise x1² + x2² subject to x1 - 1 = 0, -10 <= x <= 10, from (1, 0).
   The start is optimal. Start values f = 1, g = 0, ∇f = (2, 0), ∇g = (1, 0).
   Iteration 1: with B = I the subproblem min 2·d1 + ½|d|², d1 = 0 gives
   d = (0, 0) and the multiplier v1 = 2 (the equality's normal is a unit
   vector, so every step of the solver is exact). ∇L = ∇f - v1·∇g = (0, 0):
   DLAN = 0; d'Bd = 0; KT = |∇f·d| + |v1·g1| = 0; NA = 1; SCV = 0.
   d'Bd < EPS² and SCV < sqrt(ACC): converged in iteration 1, NFUNC = NGRAD =
   NQL = 1. U = (2, 0, 0, 0, 0); XL - x = (-11, -10), XU - x = (9, 10).
B. minimise ½((x1 - 1)² + (x2 - 2)²) with -10 <= x <= 10 (no constraints),
   from (0, 0). f = 2.5, ∇f = (-1, -2).
   Iteration 1: d = -∇f = (1, 2) (exact), no bound active, v = 0. ∇L = ∇f:
   DLAN = 2; ∇f·d = -5, KT = 5; d'Bd = 5. Penalties (task 2): c = 2M/... = 0,
   r = max(0, min(0.01, sqrt(0.01)·1)) = 0.01 for all 2N. Merit φ = f (every
   bound is in the multiplier branch with u = 0), slope = ∇f·d = -5.
   Trial ALPHA = 1: x = (1, 2), φ = 0 <= 2.5 - 1e-4·5: accepted after one
   step. y = ∇L_new - ∇L_old = d, s'y = s'Bs = 5: B stays I.
   Iteration 2: ∇f = 0, d = 0, d'Bd = 0, KT = DLAN = 0: converged.
   NFUNC = 2, NGRAD = 2, NQL = 2; XL - x = (-11, -12), XU - x = (9, 8).
C. run B with WA one word short of 4M + 19N + 3·MMAX + 54 = 95: IFAIL 5.

Numbers: I(w) right-aligned; P(w,d) one digit before the point (1PEw.d);
Z(w,d) "0." and d digits (Ew.d); vector fields 1PD10.3 (kind 1) and F8.4
(kind 3); a number too wide for its field fills it with asterisks.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def fit(text, w):
    return text.rjust(w) if len(text) <= w else "*" * w


def I(v, w):
    return fit(str(v), w)


def _sci(v, digits):
    """(sign, digit string of `digits` significant digits, exponent of d.ddd form)."""
    if v == 0:
        return "", "0" * digits, 0
    s = "%.*E" % (digits - 1, abs(v))
    mant, exp = s.split("E")
    return ("-" if v < 0 else ""), mant.replace(".", ""), int(exp)


def P(v, w, d, letter="E"):
    sign, digs, e = _sci(v, d + 1)
    return fit("%s%s.%s%s%s%02d" % (sign, digs[0], digs[1:], letter, "-" if e < 0 else "+", abs(e)), w)


def Z(v, w, d):
    sign, digs, e = _sci(v, d)
    e = e + 1 if v != 0 else 0
    return fit("%s0.%s%s%s%02d" % (sign, digs, "E", "-" if e < 0 else "+", abs(e)), w)


def F(v, w, d):
    return fit("%.*f" % (d, v), w)


def vector(kind, title, values):
    """A titled vector at line width 79."""
    if kind == 3:
        fw, head, fmt = 16, "     I    VALUE ", lambda v: F(v, 8, 4)
    elif kind == 2:
        fw, head, fmt = 30, "     I          VALUE         ", lambda v: P(v, 22, 15, "D")
    else:
        fw, head, fmt = 18, "     I    VALUE   ", lambda v: P(v, 10, 3, "D")
    nc = 79 // fw
    out = [title, "", head * min(nc, len(values))]
    for first in range(0, len(values), nc):
        out.append("".join(" " + I(i + 1, 5) + "  " + fmt(values[i])
                           for i in range(first, min(first + nc, len(values)))))
    return out


IND = " " * 8
RULE = "-" * 75


def heading(iprint, acc=1e-10, scbou=-1.0, maxfun=10, maxit=20, mode=0):
    out = ["", "", "", "   " + RULE, "     START OF THE SEQUENTIAL QUADRATIC PROGRAMMING ALGORITHM",
           "   " + RULE, "", "     PARAMETERS:",
           IND + "MODE   = " + I(mode, 5), IND + "ACC    = " + P(acc, 13, 4),
           IND + "SCBOU  = " + P(scbou, 13, 4), IND + "MAXFUN = " + I(maxfun, 5),
           IND + "MAXIT  = " + I(maxit, 5), IND + "IPRINT = " + I(iprint, 5)]
    if iprint == 2:
        out += ["", "     OUTPUT IN THE FOLLOWING ORDER:",
                "        IT    - ITERATION NUMBER,",
                "        F     - OBJECTIVE FUNCTION VALUE,",
                "        SCV   - SUM OF CONSTRAINT VIOLATION,",
                "        NA    - NUMBER OF ACTIVE CONSTRAINTS,",
                "        I     - NUMBER OF LINE SEARCH ITERATIONS,",
                "        ALPHA - STEPLENGTH PARAMETER,",
                "        DELTA - ADDITIONAL VARIABLE TO PREVENTINCONSISTENCY,",
                "        DLAN  - MAXIMUM NORM OF LAGRANGIAN GRADIENT,",
                "        KT    - KUHN-TUCKER OPTIMALITY CRITERION",
                "", "",
                "  IT         F          SCV     NA  I    ALPHA    DELTA     DLAN      KT    ",
                "  " + RULE]
    return out


def iteration_block(done, f, x, u, g):
    out = ["", "", "     ITERATION " + I(done, 3), "", IND + "FUNCTION VALUE:  F(X) = " + P(f, 16, 8)]
    out += vector(3, "VARIABLE:  X =", x)
    out += vector(1, "MULTIPLIERS:  U =", u)
    if g:
        out += vector(1, "CONSTRAINTS: G(X) =", g)
    return out


def measures(iprint, m, it, f, scv, na, steps, alpha, delta, dlan, kt):
    out = []
    if iprint == 3 and m > 0:
        out.append(IND + "SUM OF CONSTRAINT VIOLATIONS: " + " " * 19 + "SCV =" + P(scv, 13, 4))
        out.append(IND + "NUMBER OF ACTIVE CONSTRAINTS: " + " " * 19 + "NAC =" + I(na, 4))
    if iprint == 2:
        out.append(" " + I(it, 3) + Z(f, 16, 8) + Z(scv, 10, 2) + I(na, 4) + I(steps, 3) + Z(alpha, 10, 2)
                   + Z(delta, 10, 2) + Z(dlan, 10, 2) + Z(kt, 10, 2))
    if iprint == 3:
        out.append(IND + "KUHN-TUCKER OPTIMALITY CONDITION:       " + " " * 9 + "KTO =" + P(kt, 13, 4))
        out.append(IND + "NORM OF LAGRANGIAN GRADIENT:            " + " " * 9 + "NLG =" + P(dlan, 13, 4))
    return out


def final(f, x, u, g, xlx, xux, nfunc, ngrad, nql):
    out = ["", "", "     * FINAL CONVERGENCE ANALYSIS", "", IND + "OBJECTIVE FUNCTION VALUE:  F(X) =" + P(f, 16, 8)]
    out += vector(3, "APPROXIMATION OF SOLUTION:  X =", x)
    out += vector(1, "APPROXIMATION OF MULTIPLIERS:  U =", u)
    if g:
        out += vector(1, "CONSTRAINT VALUES:  G(X) =", g)
    out += vector(1, "DISTANCE FROM LOWER BOUND:  XL-X =", xlx)
    out += vector(1, "DISTANCE FROM UPPER BOUND:  XU-X =", xux)
    out += [IND + "NUMBER OF FUNC-CALLS:  NFUNC =" + I(nfunc, 4),
            IND + "NUMBER OF GRAD-CALLS:  NGRAD =" + I(ngrad, 4),
            IND + "NUMBER OF QL-CALLS:    NQL   =" + I(nql, 4), "", ""]
    return out


def run_a(iprint):
    out = heading(iprint)
    out += ["", "     OBJECTIVE AND CONSTRAINT FUNCTIONS WILL BE SCALED"]
    if iprint == 3:
        out += iteration_block(0, 1.0, [1.0, 0.0], [0.0] * 5, [0.0])
    out += measures(iprint, 1, 1, 1.0, 0.0, 1, 0, 0.0, 0.0, 0.0, 0.0)
    out += final(1.0, [1.0, 0.0], [2.0, 0.0, 0.0, 0.0, 0.0], [0.0], [-11.0, -10.0], [9.0, 10.0], 1, 1, 1)
    return out


def run_b(iprint):
    out = heading(iprint)
    out += ["", "     OBJECTIVE FUNCTION WILL BE SCALED"]
    if iprint == 3:
        out += iteration_block(0, 2.5, [0.0, 0.0], [0.0] * 4, [])
    out += measures(iprint, 0, 1, 2.5, 0.0, 0, 0, 0.0, 0.0, 2.0, 5.0)
    if iprint == 3:
        out.append(IND + "PRODUCT OF SEARCH DIRECTION WITH BFGS-MATRIX: " + "   DBD =" + P(5.0, 13, 4))
        out += vector(1, "PENALTY PARAMETER:  R =", [0.01] * 4)
        out.append(IND + "PRODUCT LAGRANGIAN GRADIENT WITH " + "SEARCH DIRECTION:  DLP =" + P(-5.0, 13, 4))
        out.append(IND + "LINE SEARCH SUCCESSFUL AFTER ONE STEP:  ALPHA = 1.")
        out += iteration_block(1, 0.0, [1.0, 2.0], [0.0] * 4, [])
    out += measures(iprint, 0, 2, 0.0, 0.0, 0, 1, 1.0, 0.0, 0.0, 0.0)
    out += final(0.0, [1.0, 2.0], [0.0] * 4, [], [-11.0, -12.0], [9.0, 8.0], 2, 2, 2)
    return out


def run_c(iprint):
    return heading(iprint) + [IND + "**LENGTH OF WA TOO SHORT. SHOULD BE AT LEAST " + I(95, 6)]


def main():
    os.makedirs(DATA, exist_ok=True)
    for level in (1, 2, 3):
        lines = []
        for name, run in (("A", run_a), ("B", run_b), ("C", run_c)):
            lines.append("#### run " + name)
            lines += run(level)
        for line in lines:
            assert len(line) <= 79, line
        with open(os.path.join(DATA, "sqp_print_level_%d.txt" % level), "w") as out:
            out.write("".join(line.rstrip(" ") + "|\n" for line in lines))


if __name__ == "__main__":
    main()
