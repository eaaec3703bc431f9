#!/usr/bin/python3
"""Series and parallel systems of linear events sharing one common factor.

Member i of n fails when beta_i - (a_i u0 + sqrt(1 - a_i^2) u_i) < 0, the u
independent standard normals, beta_i from 2 to 3 and the loadings a_i from
0.8 to 0.99 evenly spaced. Given the common load u0 = t the members are
independent, so the system's probability is one integral over t:
  parallel: P = int phi(t) prod PHI((a_i t - beta_i)/s_i) dt,
  series:   P = 1 - int phi(t) prod PHI((beta_i - a_i t)/s_i) dt,
s_i = sqrt(1 - a_i^2), by SciPy's adaptive quadrature. The importance
factors are the squares of d ln P / d mu_k (the mean of u_k shifted) in per
cent of their sum, d ln P / d mu_k by central differences of that integral.
The program prints P to six digits and the importance factors to one
decimal; its answers to "get result" give P, and the sensitivities of the
reliability index to the means, d beta / d mu_k = -P (d ln P / d mu_k) /
phi(beta), to all their digits: P within 1e-6 of the integral, the
sensitivities within 1e-4 of the largest, and the importance factors made
from them (d beta / d mu_k squared over the sum of the squares) within 1e-4.

  system_common_factor.py commands <n> <series|parallel>  writes the command file
  system_common_factor.py check <n> <series|parallel> <output>  checks the output
"""
import math
import re
import sys

import numpy as np
from scipy import integrate, special, stats


def members(n):
    t = np.arange(n) / (n - 1)
    a = 0.8 + 0.19 * t
    return 2.0 + t, a, np.sqrt(1.0 - a * a)


def commands(n, kind, sensitivities=True):
    beta, a, s = members(n)
    lines = ["create variable u0 'common load' distribution normal mean-std 0 1"]
    lines += ["create variable u%d 'load %d' distribution normal mean-std 0 1" % (i, i) for i in range(1, n + 1)]
    lines.append("create function lin 'linear margin k - (ca a + cb b)' formula ( include a 'first load' "
                 "b 'second load' ca 'weight of a' cb 'weight of b' k 'capacity' ) 'k - (ca * a + cb * b)'")
    for i in range(n):
        lines.append("create variable z%d 'margin %d' function lin u0 u%d %.17g %.17g %.17g"
                     % (i + 1, i + 1, i + 1, a[i], s[i], beta[i]))
        lines.append("create event e%d 'member %d fails' single z%d < 0" % (i + 1, i + 1, i + 1))
    system = "union" if kind == "series" else "intersection"
    lines.append("create event sys '%s system' %s ( %s )"
                 % (kind, system, " ".join("e%d" % (i + 1) for i in range(n))))
    lines.append("define analysis-option importance-factors on")
    if sensitivities:
        lines.append("assign sensitivity-calculation variable (only %s)"
                     % " ".join("u%d-mean" % k for k in range(n + 1)))
    lines.append("run probability-analysis named-event sys")
    lines.append("print result all")
    if sensitivities:
        lines.append("get result main-result prob-form")
        lines += ["get result sensitivity beta u%d-mean" % k for k in range(n + 1)]
    return "\n".join(lines) + "\n"


def probabilities(n, kind, shifts):
    """P with the means of u0 .. un shifted by each row of SHIFTS (n + 1
    values a row), all rows in one vector-valued adaptive quadrature."""
    beta, a, s = members(n)
    shifts = np.atleast_2d(shifts)
    margins = beta - s * shifts[:, 1:]
    sign = 1.0 if kind == "series" else -1.0

    def integrand(t):
        # Survival of every member (series) or failure of every member (parallel).
        x = sign * (margins - a * (t + shifts[:, :1])) / s
        return stats.norm.pdf(t) * np.exp(np.sum(special.log_ndtr(x), axis=1))

    v, _ = integrate.quad_vec(integrand, -12, 12, epsabs=0, epsrel=1e-13, norm="max", points=[-3, 0, 3])
    return v if kind == "parallel" else 1.0 - v


def probability(n, kind, shift):
    """P with the means of u0 .. un shifted by SHIFT (n + 1 values)."""
    return probabilities(n, kind, shift)[0]


def references(n, kind):
    h = 1e-5
    steps = h * np.eye(n + 1)
    p = probabilities(n, kind, np.vstack([np.zeros(n + 1), steps, -steps]))
    d = (np.log(p[1:n + 2]) - np.log(p[n + 2:])) / (2 * h)
    p = p[0]
    return p, 100.0 * d * d / np.sum(d * d), -p * d / stats.norm.pdf(stats.norm.ppf(p))


def check(n, kind, output):
    text = open(output).read()
    p, importance, sensitivity = references(n, kind)
    failures = []
    found = re.search(r"FORM  Probability:\s+(\S+)", text)
    if not found:
        print("FAILED: no FORM probability printed")
        return 1
    printed = float(found.group(1))
    # Six printed digits: half a unit of the last one.
    allowed = 0.5 * 10.0 ** (math.floor(math.log10(p)) - 5) + 1e-6 * p
    if abs(printed - p) > allowed:
        failures.append("probability %s, reference %.9e" % (found.group(1), p))
    found = re.search(r"ResultName :\s+Prob-FORM\s+ResultValue :\s+(\S+)", text)
    if not found or abs(float(found.group(1)) - p) > 1e-6 * p:
        failures.append("probability answered %s, reference %.12e" % (found.group(1) if found else "(none)", p))
    answered = {int(k): float(v) for k, v in
                re.findall(r"ParamName :\s+u(\d+)-Mean\s+ParamValue :\s+\S+\s+ParamSens :\s+(\S+)", text)}
    if sorted(answered) != list(range(n + 1)):
        failures.append("sensitivities of %d means answered, %d expected" % (len(answered), n + 1))
    else:
        values = np.array([answered[k] for k in range(n + 1)])
        largest = np.max(np.abs(sensitivity))
        fractions = values * values / np.sum(values * values)
        for k in range(n + 1):
            if abs(values[k] - sensitivity[k]) > 1e-4 * largest:
                failures.append("d beta/d mean of u%d %.9g, reference %.9g" % (k, values[k], sensitivity[k]))
            if abs(fractions[k] - importance[k] / 100.0) > 1e-4:
                failures.append("importance of u%d from the sensitivities %.7f, reference %.7f"
                                % (k, fractions[k], importance[k] / 100.0))
        print("%d-event %s system: P off by %.1e relative, d beta/d mean by %.1e of the largest, "
              "importance factors by %.1e" % (n, kind, abs(float(found.group(1)) / p - 1.0) if found else math.nan,
                                            np.max(np.abs(values - sensitivity)) / largest,
                                            np.max(np.abs(fractions - importance / 100.0))))
    index = float(re.search(r"FORM  Reliability index:\s+(\S+)", text).group(1))
    if abs(index + stats.norm.ppf(p)) > 0.5e-4 + 1e-5:
        failures.append("reliability index %.4f, reference %.6f" % (index, -stats.norm.ppf(p)))
    block = text.split("Importance factors\n", 1)
    rows = re.findall(r"^\s+u(\d+)\s+(-?\d+\.\d)\s*$", block[1], re.M) if len(block) > 1 else []
    seen = {}
    for name, value in rows:
        seen.setdefault(int(name), float(value))
    if sorted(seen) != list(range(n + 1)):
        failures.append("importance factors of %d coordinates printed, %d expected" % (len(seen), n + 1))
    for k, value in seen.items():
        # One printed decimal of a per-cent value.
        if abs(value - importance[k]) > 0.05 + 1e-4:
            failures.append("importance of u%d %.1f, reference %.4f" % (k, value, importance[k]))
    for f in failures:
        print("FAILED: %d-event %s system: %s" % (n, kind, f))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1] == "commands":
        sys.stdout.write(commands(int(sys.argv[2]), sys.argv[3]))
        sys.exit(0)
    sys.exit(check(int(sys.argv[2]), sys.argv[3], sys.argv[4]))
