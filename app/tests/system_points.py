#!/usr/bin/python3
"""The linearisation points, joint design points and derivatives of systems.

Cases (each a command file run by a process of its own):
  pair        u1, u2 standard normal; g1 = 3 - u1, g2 = 3.5 - (0.9 u1 + b u2),
              b = sqrt(1 - 0.81); their intersection. The joint design point
              is g2's own, (3.15, 3.5 b), where g1 is inactive; the further
              point holds g2 on its linearisation and g1 = 0: (3, 0.8 / b).
              P = PHI2(-3, -3.5; 0.9).
  correlated  x1, x2 standard normal with correlation 0.9; g1 = 3 - x1,
              g2 = 2.5 - x2. The joint point is x1 = 3, x2 = 0.9 * 3 = 2.7
              (u2 = 0), where g2 is inactive; the further point (3, 2.5).
              P = PHI2(-3, -2.5; 0.9).
  parallel20  the parallel system of 20 linear events sharing a common
              factor of system_common_factor.py, linearised at 18 points.
  joint       g1 = 2.5 - x1 - 0.1 x2^2, g2 = 2 - x2 + 0.2 x3, x standard
              normal, both active at the joint design point at the default
              settings: the point solved by mpmath (the stationary point of
              |x|^2 along the intersection of the limit states) to 2e-8, and
              P = PHI2(-beta1, -beta2; rho) of the limit states linearised
              there.
  opposite    a + b and a - b over sqrt(2) against 3 from both sides: a union
              of two pairs of opposite events (correlation -1). The union is
              1 - (2 PHI(3) - 1)^2; its derivatives with respect to the means
              are 0 by symmetry, and the importance factors those of its
              points, 50 / 50.
  shifted     the same with the limits 3, 3.2, 2.8 and 3.1: P = 1 - S1 S2,
              S1 = PHI(3) - PHI(-3.2), S2 = PHI(3.1) - PHI(-2.8), and its
              derivatives with respect to the means in closed form.
  repeated    the same with the second event a repeat of the first
              (correlation +1): S1 = PHI(3).

Every printed linearisation point must be a point of the result: the Prob
column is PHI(Value) for every standard normal variable (the printed six
decimals), and the margins of the events linearised at the point are 0.

  system_points.py commands <case>           writes the command file
  system_points.py check <case> <output>...  checks the outputs
"""
import math
import os
import re
import sys

import mpmath
import numpy as np
from scipy import stats

B = 0.43588989435407  # sqrt(1 - 0.81) to the 14 digits a formula number holds


def normals(names):
    return ["create variable %s '%s' distribution normal mean-std 0 1" % (n, n) for n in names]


def commands(case):
    if case == "pair":
        lines = normals(["u1", "u2"]) + [
            "create function g1f 'g1' formula ( include a 'a' ) '3 - a'",
            "create function g2f 'g2' formula ( include a 'a' b 'b' ) '3.5 - (0.9*a + %.14f*b)'" % B,
            "create variable z1 'z1' function g1f u1",
            "create variable z2 'z2' function g2f u1 u2",
            "create event fail1 'f1' single z1 < 0",
            "create event fail2 'f2' single z2 < 0",
            "create event sysi 'sys' intersection ( fail1 fail2 )",
            "define form optimization sqp 100 20 1e-8"]
        event = "sysi"
    elif case == "correlated":
        lines = normals(["x1", "x2"]) + [
            "assign correlation (x1 x2) basic numerical 0.9",
            "create function g1f 'g1' formula ( include a 'a' ) '3 - a'",
            "create function g2f 'g2' formula ( include b 'b' ) '2.5 - b'",
            "create variable z1 'z1' function g1f x1",
            "create variable z2 'z2' function g2f x2",
            "create event e1 'e1' single z1 < 0",
            "create event e2 'e2' single z2 < 0",
            "create event sysi 'sys' intersection ( e1 e2 )"]
        event = "sysi"
    elif case == "parallel20":
        # The parallel system of system_common_factor.py: its points are
        # linearised one after another, 18 of them.
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import system_common_factor
        return system_common_factor.commands(20, "parallel", sensitivities=False)
    elif case == "joint":
        lines = normals(["x1", "x2", "x3"]) + [
            "create function g1f 'g1' formula ( include a 'a' b 'b' ) '2.5 - a - 0.1*b**2'",
            "create function g2f 'g2' formula ( include b 'b' c 'c' ) '2.0 - b + 0.2*c'",
            "create variable z1 'z1' function g1f x1 x2",
            "create variable z2 'z2' function g2f x2 x3",
            "create event e1 'e1' single z1 < 0",
            "create event e2 'e2' single z2 < 0",
            "create event sp 'sp' intersection ( e1 e2 )"]
        event = "sp"
    elif case in ("opposite", "shifted", "repeated"):
        k = (3, 3, 3, 3) if case == "opposite" else (3, 3.2, 2.8, 3.1)
        forms = ["%g - (a+b)/sqrt(2)", "%g + (a+b)/sqrt(2)", "%g + (a-b)/sqrt(2)", "%g - (a-b)/sqrt(2)"]
        if case == "repeated":
            k = (3, 3, 2.8, 3.1)
            forms[1] = forms[0]
        lines = normals(["x1", "x2"])
        for name, form, limit in zip("abcd", forms, k):
            lines.append("create function g%s 'g%s' formula ( include a 'a' b 'b' ) '%s'" % (name, name, form % limit))
            lines.append("create variable z%s 'z%s' function g%s x1 x2" % (name, name, name))
            lines.append("create event e%s 'e%s' single z%s < 0" % (name, name, name))
        lines += ["create event su 'su' union ( ea eb ec ed )",
                  "assign sensitivity-calculation variable ( only x1-mean x2-mean )"]
        event = "su"
    else:
        raise SystemExit("unknown case " + case)
    lines += ["run probability-analysis named-event %s" % event, "print result all",
              "print result importance-factors"]
    return "\n".join(lines) + "\n"


def phi2(h, k, rho):
    return stats.multivariate_normal(mean=[0.0, 0.0], cov=[[1.0, rho], [rho, 1.0]]).cdf([h, k])


def points(text):
    """The printed linearisation points: per point the events linearised
    there (their compared variables) and the rows (name, type, value, prob)."""
    result = []
    for block in text.split("Linearization point number")[1:]:
        block = block.split("print result")[0]
        here = set()
        rows = []
        for line in block.splitlines():
            m = re.match(r"\s+\S+\s+(\S+)\s+<\s+\S+(\s+Linearized above)?\s*$", line)
            if m and not m.group(2):
                here.add(m.group(1))
            f = line.split()
            if len(f) >= 3 and re.match(r"^[-+]?\d\.\d+E[-+]\d+$", f[2]):
                rows.append((f[0], f[1], float(f[2]), float(f[3]) if len(f) > 3 and f[1] == "Normal" else None))
        result.append((here, rows))
    return result


def probability(text):
    m = re.search(r"FORM Probability:\s+(\S+)", text)
    return float(m.group(1)) if m else None


def sensitivities(text, what):
    """The rows (variable, derivative) of the sensitivity table for WHAT
    (Probability, Beta, Log10)."""
    part = text.split("Parametric sensitivity result for " + what)
    if len(part) < 2:
        return {}
    rows = {}
    for line in part[1].splitlines()[1:12]:
        f = line.split()
        if len(f) == 6 and f[1] == "Normal" and f[2] == "Mean":
            rows[f[0]] = float(f[4])
    return rows


def importance(text):
    part = text.split("print result importance-factors")[-1]
    rows = {}
    for line in part.splitlines():
        m = re.match(r"^\s+(x\d)\s+(\d+\.\d)\s*$", line)
        if m:
            rows[m.group(1)] = float(m.group(2))
    return rows


def check(case, text):
    errors = []

    def expect(ok, what):
        if not ok:
            errors.append(what)

    pts = points(text)
    expect(len(pts) >= 1, "no linearisation point printed")
    for n, (here, rows) in enumerate(pts, 1):
        for name, kind, value, prob in rows:
            if kind == "Normal":
                expect(abs(stats.norm.cdf(value) - prob) <= 6e-7,
                       "point %d: %s Prob %.6f is not PHI(%.10g) = %.6f" % (n, name, prob, value,
                                                                          stats.norm.cdf(value)))
            elif name in here:
                expect(abs(value) <= 1e-7, "point %d: the margin %s = %g is not 0" % (n, name, value))

    def row(point, name):
        for r in pts[point - 1][1]:
            if r[0] == name:
                return r[2]
        return None

    def near(value, reference, tolerance, what):
        expect(value is not None and abs(value - reference) <= tolerance,
               "%s: %s not within %g of %.12g" % (what, value, tolerance, reference))

    p = probability(text)
    if case == "pair":
        expect(len(pts) == 2, "two points")
        if len(pts) == 2:
            near(row(1, "u1"), 3.15, 1e-8, "point 1 u1")
            near(row(1, "u2"), 3.5 * B, 1e-8, "point 1 u2")
            near(row(2, "u1"), 3.0, 1e-8, "point 2 u1")
        near(p, phi2(-3.0, -3.5, 0.9), 1e-5 * p if p else 0, "P")
    elif case == "correlated":
        expect(len(pts) == 2, "two points")
        if len(pts) == 2:
            near(row(1, "x1"), 3.0, 1e-8, "point 1 x1")
            near(row(1, "x2"), 2.7, 1e-6, "point 1 x2")
            near(row(2, "x1"), 3.0, 1e-8, "point 2 x1")
            near(row(2, "x2"), 2.5, 1e-8, "point 2 x2")
        near(p, phi2(-3.0, -2.5, 0.9), 1e-5 * p if p else 0, "P")
    elif case == "parallel20":
        expect(len(pts) >= 10, "the points of the members one after another")
    elif case == "joint":
        mpmath.mp.dps = 30

        def distance(x3):
            x2 = 2 + mpmath.mpf("0.2") * x3
            x1 = mpmath.mpf("2.5") - mpmath.mpf("0.1") * x2 ** 2
            return x1 * x1 + x2 * x2 + x3 * x3

        x3 = mpmath.findroot(lambda t: mpmath.diff(distance, t), -0.2)
        x2 = 2 + mpmath.mpf("0.2") * x3
        x1 = mpmath.mpf("2.5") - mpmath.mpf("0.1") * x2 ** 2
        u = np.array([float(x1), float(x2), float(x3)])
        for name, reference in zip(("x1", "x2", "x3"), u):
            near(row(1, name), reference, 2e-8, "joint point " + name)
        a1 = np.array([1.0, 0.2 * u[1], 0.0])
        a2 = np.array([0.0, 1.0, -0.2])
        a1 /= np.linalg.norm(a1)
        a2 /= np.linalg.norm(a2)
        near(p, phi2(-(a1 @ u), -(a2 @ u), a1 @ a2), 1e-5 * p if p else 0, "P")
    elif case in ("opposite", "shifted", "repeated"):
        k = (3, 3.2, 2.8, 3.1) if case == "shifted" else (3, 3, 2.8, 3.1) if case == "repeated" else (3, 3, 3, 3)
        # The first pair's survival: between its limits, or below the
        # repeated event's.
        s1 = stats.norm.cdf(k[0]) - (0.0 if case == "repeated" else stats.norm.cdf(-k[1]))
        s2 = stats.norm.cdf(k[3]) - stats.norm.cdf(-k[2])
        reference = 1.0 - s1 * s2
        # A shift of a moves (a + b)/sqrt(2) and (a - b)/sqrt(2) by 1/sqrt(2)
        # each, a shift of b the first by 1/sqrt(2) and the second by -1/sqrt(2).
        d1 = (0.0 if case == "repeated" else stats.norm.pdf(k[1])) - stats.norm.pdf(k[0])
        d2 = stats.norm.pdf(k[2]) - stats.norm.pdf(k[3])
        dp = {"x1": -(d1 * s2 + s1 * d2) / math.sqrt(2), "x2": -(d1 * s2 - s1 * d2) / math.sqrt(2)}
        beta = -stats.norm.ppf(reference)
        db = {v: -d / stats.norm.pdf(beta) for v, d in dp.items()}
        dl = {v: d / reference / math.log(10.0) for v, d in dp.items()}
        near(p, reference, 1e-5 * reference, "P")
        for what, exact in (("Probability", dp), ("Beta", db), ("Log10", dl)):
            printed = sensitivities(text, what)
            expect(set(printed) == {"x1", "x2"}, "%s: sensitivities of x1 and x2 printed: %s" % (what, printed))
            for v, value in printed.items():
                expect(math.isfinite(value), "%s %s: %s" % (what, v, value))
                scale = max(abs(x) for x in exact.values())
                near(value, exact[v], 1e-10 if case == "opposite" else 1e-3 * scale, "%s d/d mean %s" % (what, v))
        imp = importance(text)
        if case == "opposite":
            # The gradient of the symmetric union is 0, so the factors of
            # its index's gradient are 0 / 0: those of its points instead.
            expect("gradients of its events cancel" in text, "the cancelled gradient not said")
        total = dp["x1"] ** 2 + dp["x2"] ** 2
        expected = ({"x1": 50.0, "x2": 50.0} if case == "opposite"
                    else {v: 100.0 * d * d / total for v, d in dp.items()})
        expect(set(imp) == {"x1", "x2"}, "importance factors of x1 and x2 printed: %s" % imp)
        for v, value in imp.items():
            near(value, expected[v], 0.051, "importance of " + v)
    return errors


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "commands":
        sys.stdout.write(commands(sys.argv[2]))
        return 0
    if len(sys.argv) >= 4 and sys.argv[1] == "check" and len(sys.argv) % 2 == 0:
        failed = 0
        for case, output in zip(sys.argv[2::2], sys.argv[3::2]):
            with open(output) as f:
                errors = check(case, f.read())
            for e in errors:
                print("FAILED: %s: %s" % (case, e))
            failed += 1 if errors else 0
        return 1 if failed else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
