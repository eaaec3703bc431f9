#!/usr/bin/python3
"""Times of FORM with importance factors on systems of many events.

The series and parallel systems of app/tests/system_common_factor.py (linear
events sharing one common factor), run by the program given, beside SciPy's
multivariate_normal.cdf and OpenTURNS's Normal(n).computeCDF of the same
multinormal probability (correlations a_i a_j, limits -beta_i for the
parallel system; 1 - P(Y <= beta) for the series system). CPU seconds of
the program's process (user + system), one core. With --before, an earlier
build of the program (its libevaldl.so beside it) is timed beside it.

  system_common_factor_times.py <kestra program> [--before <earlier program>] [n:kind ...]
                                                    (default 20:parallel 100:series)

Measured on the shared build machine (one core each, the machine loaded),
SciPy 1.10, OpenTURNS 1.20; before: the lattice rule carrying the
derivatives, after: the integral over the common factor:
 20-event parallel quadrature P 1.684441105e-04
    KESTRA FORM + importance factors (before)    17.31 s   P 1.68445E-04
    KESTRA FORM + importance factors              0.38 s   P 1.68444E-04
    SciPy multivariate_normal.cdf                 0.05 s   P 1.684351e-04
    OpenTURNS Normal(n).computeCDF                0.48 s   P 2.100000e-04  (Monte Carlo here, by its warning)
100-event series   quadrature P 1.371786831e-01
    KESTRA FORM + importance factors (before)   148.95 s   P 1.37184E-01
    KESTRA FORM + importance factors              3.66 s   P 1.37179E-01
    SciPy multivariate_normal.cdf               381.82 s   P 1.371864e-01
    OpenTURNS Normal(n).computeCDF                2.11 s   P 1.362600e-01
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy.stats import multivariate_normal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "app", "tests"))
import system_common_factor as scf  # noqa: E402


def program_time(program, n, kind):
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "ini"))
        with open(os.path.join(work, "commands.jnl"), "w") as f:
            f.write(scf.commands(n, kind, sensitivities=False))
        env = dict(os.environ, KESTRA_INI_DIR=os.path.join(work, "ini"))
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        out = subprocess.run([program, "/INTERFACE=LINE", "/NAME=m1", "/STATUS=NEW", "/COMMAND-FILE=commands.jnl"],
                             cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    line = next((l for l in out.splitlines() if "FORM  Probability:" in l), "FORM  Probability: (none)")
    return after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime, line.split()[-1]


def matrices(n, kind):
    beta, a, _ = scf.members(n)
    r = np.outer(a, a)
    np.fill_diagonal(r, 1.0)
    return r, (-beta if kind == "parallel" else beta)


def scipy_time(n, kind):
    r, limits = matrices(n, kind)
    start = time.process_time()
    p = multivariate_normal.cdf(limits, mean=np.zeros(n), cov=r)
    return time.process_time() - start, p if kind == "parallel" else 1.0 - p


def openturns_time(n, kind):
    try:
        import openturns as ot
    except ImportError:
        return None, None
    r, limits = matrices(n, kind)
    start = time.process_time()
    p = ot.Normal([0.0] * n, ot.CorrelationMatrix(n, r.flatten().tolist())).computeCDF(limits.tolist())
    return time.process_time() - start, p if kind == "parallel" else 1.0 - p


def main():
    args = sys.argv[1:]
    program = args.pop(0)
    before = None
    if args[:1] == ["--before"]:
        before = args[1]
        args = args[2:]
    cases = args or ["20:parallel", "100:series"]
    for case in cases:
        n, kind = case.split(":")
        n = int(n)
        reference = scf.probability(n, kind, np.zeros(n + 1))
        print("%3d-event %-8s quadrature P %.9e" % (n, kind, reference))
        if before is not None:
            t, p = program_time(before, n, kind)
            print("    KESTRA FORM + importance factors (before) %8.2f s   P %s" % (t, p))
        t, p = program_time(program, n, kind)
        print("    KESTRA FORM + importance factors          %8.2f s   P %s" % (t, p))
        t, p = scipy_time(n, kind)
        print("    SciPy multivariate_normal.cdf             %8.2f s   P %.6e" % (t, p))
        t, p = openturns_time(n, kind)
        if t is not None:
            print("    OpenTURNS Normal(n).computeCDF            %8.2f s   P %.6e" % (t, p))


if __name__ == "__main__":
    main()
