#!/usr/bin/python3
"""The figures that set the distribution library beside SciPy, measured in one
run: each pair is timed in turn, ROUNDS times, on one core (taskset), and the
table gives the median and range of each side and the ratio of the medians.
Processor time on both sides (a loaded machine disturbs it less than elapsed
time):

- the Gumbel's x -> u (DISZTV), ns a value: transform_bench's ZtoV/Gumbel
  (median of three repetitions a round) beside SciPy's
  ndtri(gumbel_r.cdf(z)) over a million values (scipy_transform_speed.py,
  best of three passes a round);
- maximum-likelihood fits of 1 000 000 observations, ms a fit, for the laws
  named (default the Normal and the Generalised Pareto with its lower bound at
  0): likelihood_fit_bench beside SciPy's fit of the same seeded sample
  (fitting/bench/scipy_likelihood_fit_speed.py, one fit a round).

The benchmark programs come from a Release build with benchmarks
(./scripts/bench.sh builds build/release; --build names another):
    /usr/bin/python3 distributions/bench/scipy_comparison.py [--rounds 3] [--core 1]
"""
import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PYTHON = "/usr/bin/python3"  # Debian's, which has NumPy and SciPy
FIT_LAWS = {"Normal": "Normal/Mean-StD", "Gen-Pareto": "Gen-Pareto/Sig-KsiP-Low/Low=0"}


def pinned(core, command):
    return ["taskset", "-c", str(core)] + command if core is not None else command


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def bench_cpu(core, program, pattern, aggregate):
    """The benchmark's processor time of the one case matching pattern."""
    out = run(pinned(core, [program, "--benchmark_filter=" + pattern, "--benchmark_format=json"] + aggregate))
    found = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name", "median") == "median"]
    if len(found) != 1:
        sys.exit("expected one benchmark for %s, found %d" % (pattern, len(found)))
    return found[0]["cpu_time"]


def regex_literal(text):
    """text as a regular expression that matches it alone (the benchmark
    library's regular expressions refuse Python's escapes of '-' and '=')."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


def transform_round(core, build):
    program = os.path.join(build, "distributions", "kestra_distributions_bench_transform_bench")
    here = bench_cpu(core, program, "^ZtoV/Gumbel$",
                     ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"])
    out = run(pinned(core, [PYTHON, os.path.join(HERE, "scipy_transform_speed.py"), "Gumbel"]))
    rate = float(out.split("\n")[1].split()[2])  # million values a second, Z -> V
    return here, 1000.0 / rate


def fit_round(core, build, law):
    program = os.path.join(build, "distributions", "fitting", "kestra_fitting_bench_likelihood_fit_bench")
    name = FIT_LAWS[law]
    here = bench_cpu(core, program, "^MaximumLikelihood/" + regex_literal(name) + "/1000000$", [])
    script = os.path.join(HERE, "..", "fitting", "bench", "scipy_likelihood_fit_speed.py")
    out = run(pinned(core, [PYTHON, script, name]))
    line = [l for l in out.splitlines() if "/1000000" in l][0]
    scipy_cpu = float(line.split("ms")[1].split()[0])
    return here, scipy_cpu


def versions():
    libraries = run([PYTHON, "-c", "import numpy, platform, scipy; print('NumPy %s, SciPy %s, Python %s' % "
                     "(numpy.__version__, scipy.__version__, platform.python_version()))"]).strip()
    gxx = run(["g++", "--version"]).splitlines()[0]
    return "%s, %s" % (libraries, gxx)


def processor():
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.machine()


def summary(values):
    return "%9.3g (%.3g - %.3g)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--core", type=int, default=None, help="pin both sides to this core")
    parser.add_argument("--laws", nargs="*", default=list(FIT_LAWS))
    args = parser.parse_args()

    names = versions()
    rows = [("Gumbel x -> u, ns a value", lambda: transform_round(args.core, args.build))]
    for law in args.laws:
        rows.append(("%s fit of 10^6, ms" % law, lambda law=law: fit_round(args.core, args.build, law)))
    results = {name: ([], []) for name, _ in rows}
    for _ in range(args.rounds):  # the pairs in turn, round after round
        for name, measure in rows:
            here, scipy_side = measure()
            results[name][0].append(here)
            results[name][1].append(scipy_side)

    print("processor time, median (range) of %d rounds, both sides on %s" %
          (args.rounds, "core %d" % args.core if args.core is not None else "any core"))
    print("%s; %s; load average %.1f at the end" % (processor(), names, os.getloadavg()[0]))
    print("%-28s %-28s %-28s %s" % ("", "KESTRA", "SciPy", "SciPy / KESTRA"))
    for name, _ in rows:
        here, scipy_side = results[name]
        print("%-28s %-28s %-28s %.2f" % (name, summary(here), summary(scipy_side),
                                         statistics.median(scipy_side) / statistics.median(here)))


if __name__ == "__main__":
    main()
