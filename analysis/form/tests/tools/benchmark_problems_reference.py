#!/usr/bin/env python3
"""First-order reliability indices of classic nonlinear benchmark problems by
OpenTURNS's FORM (Abdo-Rackwitz, SQP and Cobyla), and the limit-state calls
each needs with exact gradients and with finite-difference gradients.

Problems (g < 0 is failure):
  RMinusS            R - S, R ~ N(200, 20), S ~ N(150, 10) (beta 50/sqrt(500))
  Cubic              X1^3 + X2^3 - 18, X1, X2 ~ N(10, 5)
  CubicShifted       the same with X2 ~ N(9.9, 5)
  Lognormal          R - S, R ~ LN(mean 200, sd 20), S ~ N(150, 10)
  DeadLiveGumbel     R - D - L, R ~ N(200, 20), D ~ N(50, 5), L ~ Gumbel(mean 60, sd 18)
  CorrelatedProduct  X1 X2 - 1200, X1 ~ N(40, 5), X2 ~ N(50, 5), correlation 0.5
  LinearN            3 sqrt(n) - sum X_i, n standard normals (beta 3), n = 2 .. 200

Writes testsupport/analysis/benchmark_problems_reference.inc (one row per
problem: OpenTURNS's beta, whether every algorithm converged to it, and the
calls of Abdo-Rackwitz, SQP and Cobyla with exact and with finite-difference
gradients; -1 where an algorithm did not run or did not converge), all at
tight tolerances; and testsupport/analysis/benchmark_problems_defaults.inc
(the problems other than LinearN: the calls of the three algorithms with
finite-difference gradients at the settings a new solver object has, the
way a user runs OpenTURNS's FORM, and Abdo-Rackwitz's beta).
Run: /usr/bin/python3 benchmark_problems_reference.py
"""
import math
import os

import openturns as ot

ot.Log.Show(ot.Log.NONE)


def problems():
    p = []
    p.append(("RMinusS", ["R", "S"], "R-S", [ot.Normal(200, 20), ot.Normal(150, 10)], None))
    p.append(("Cubic", ["a", "b"], "a^3+b^3-18", [ot.Normal(10, 5), ot.Normal(10, 5)], None))
    p.append(("CubicShifted", ["a", "b"], "a^3+b^3-18", [ot.Normal(10, 5), ot.Normal(9.9, 5)], None))
    p.append(("Lognormal", ["R", "S"], "R-S",
              [ot.LogNormalMuSigma(200.0, 20.0, 0.0).getDistribution(), ot.Normal(150, 10)], None))
    p.append(("DeadLiveGumbel", ["R", "D", "L"], "R-D-L",
              [ot.Normal(200, 20), ot.Normal(50, 5), ot.GumbelMuSigma(60.0, 18.0).getDistribution()], None))
    p.append(("CorrelatedProduct", ["a", "b"], "a*b-1200", [ot.Normal(40, 5), ot.Normal(50, 5)], 0.5))
    for n in (2, 10, 50, 100, 200):
        names = ["x%d" % i for i in range(n)]
        p.append(("Linear%d" % n, names, "%.17g-(%s)" % (3.0 * math.sqrt(n), "+".join(names)),
                  [ot.Normal(0, 1)] * n, None))
    return p


def form(names, formula, marginals, rho, solver, exact, defaults=False):
    n = len(names)
    if rho is None:
        dist = ot.ComposedDistribution(marginals)
    else:
        r = ot.CorrelationMatrix(n)
        r[0, 1] = rho
        dist = ot.ComposedDistribution(marginals, ot.NormalCopula(r))
    symbolic = ot.SymbolicFunction(names, [formula])
    if exact:
        g = ot.MemoizeFunction(symbolic)
    else:
        # Values only: OpenTURNS differentiates by centred differences.
        g = ot.MemoizeFunction(ot.PythonFunction(n, 1, lambda x: symbolic(x)))
    event = ot.ThresholdEvent(ot.CompositeRandomVector(g, ot.RandomVector(dist)), ot.Less(), 0.0)
    s = solver()
    if not defaults:
        s.setMaximumIterationNumber(1000)
        s.setMaximumEvaluationNumber(100000)
        for setter in ("setMaximumAbsoluteError", "setMaximumRelativeError", "setMaximumResidualError",
                       "setMaximumConstraintError"):
            getattr(s, setter)(1e-10)
    algo = ot.FORM(s, event, dist.getMean())
    algo.run()
    result = algo.getResult()
    u = result.getStandardSpaceDesignPoint()
    return result.getHasoferReliabilityIndex(), u.norm(), g.getInputHistory().getSize()


def main():
    rows = []
    defaults = []
    for name, names, formula, marginals, rho in problems():
        solvers = [ot.AbdoRackwitz, ot.SQP] + ([ot.Cobyla] if len(names) <= 10 else [])
        betas, calls = [], []
        for solver in (ot.AbdoRackwitz, ot.SQP, ot.Cobyla):
            for exact in (True, False):
                if solver not in solvers:
                    calls.append(-1)
                    continue
                b, norm, c = form(names, formula, marginals, rho, solver, exact)
                betas.append(b)
                calls.append(c)
        best = betas[0]
        agree = all(abs(b - best) < 1e-7 for b in betas)
        rows.append((name, best, agree, calls))
        print(f"{name:18s} beta {best:.12f} agree {agree} calls {calls}")
        if not name.startswith("Linear"):
            runs = [form(names, formula, marginals, rho, solver, False, True)
                    for solver in (ot.AbdoRackwitz, ot.SQP, ot.Cobyla)]
            defaults.append((name, runs[0][0], [r[2] for r in runs]))
            print(f"{'':18s} at the defaults: beta {runs[0][0]:.7f} calls {defaults[-1][2]}")
    # The table serves the form and simulation tests and the form benchmark,
    # so it lives with the engine's shared test support.
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
    with open(os.path.join(root, "testsupport", "analysis", "benchmark_problems_reference.inc"), "w") as f:
        f.write("// Generated by tools/benchmark_problems_reference.py (OpenTURNS FORM): per problem\n"
                "// beta, whether Abdo-Rackwitz, SQP and Cobyla all converged to it, and their\n"
                "// limit-state calls with exact and with finite-difference gradients. Do not edit.\n")
        for name, b, agree, c in rows:
            cs = ", ".join(str(x) for x in c)
            f.write(f"inline constexpr OpenTurnsForm k{name}{{{b!r}, {'true' if agree else 'false'}, {{{cs}}}}};\n")
    with open(os.path.join(root, "testsupport", "analysis", "benchmark_problems_defaults.inc"), "w") as f:
        f.write("// Generated by tools/benchmark_problems_reference.py (OpenTURNS FORM at the settings\n"
                "// a new solver has, finite-difference gradients): per problem Abdo-Rackwitz's\n"
                "// beta and the limit-state calls of Abdo-Rackwitz, SQP and Cobyla. Do not edit.\n")
        for name, b, c in defaults:
            cs = ", ".join(str(x) for x in c)
            f.write(f"inline constexpr OpenTurnsDefaults k{name}Defaults{{{b!r}, {{{cs}}}}};\n")


if __name__ == "__main__":
    main()
