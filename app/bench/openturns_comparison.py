#!/usr/bin/python3
"""The release program beside OpenTURNS in one run, on two kinds of work, as
tables:

FORM on g = 3 sqrt(N) - sum X_i of N independent standard normal X_i (beta 3
exactly) at N = 50, 200, 1 000, 5 000. The program's model is built from a
generated command file (blocks of 50 variables summed by one formula, the
block sums in groups of 10 by another); its FORM time is the CPU time of a run that opens
the model, runs FORM (1000 / N times, at least once) and closes it, less that
of a run that only opens and closes it, per FORM run (the median of --runs
such pairs, each followed by an OpenTURNS run, so that the two sides
alternate and share the machine's load), and its memory the peak resident size of the FORM run (of one run
of FORM over the opened model). Its limit-state calls are counted
with gdb breakpoints: the full evaluations (SYVZEV) and the one-variable
difference steps of the gradients (DZDPFU); "-" without gdb. OpenTURNS: FORM
with AbdoRackwitz from the mean, the limit state a SymbolicFunction whose
gradient is taken by forward differences (NonCenteredFiniteDifferenceGradient,
N + 1 evaluations, as the program's one-way differences take); calls are the
function's evaluations, with the whole gradients they make up (one gradient
a run here: a second would show); its time
is the CPU time of FORM.run() (the median of its --runs runs) and its memory the peak resident size of its
process, in a process of its own stopped after --timeout seconds. Both stop
at the same tolerance (--tolerance, the program's default convergence
criterion unless given): the program's SQP criterion, and each of
AbdoRackwitz's absolute, relative, residual and constraint errors. A size
the program cannot run is printed "not run" with its message.

Monte Carlo samples per second, one event and a four-event series system in
four standard normal loads x1..x4 (2 10^6 samples, --samples): the single
event g = 3 - (x1 + x2 + x3 + x4) / 2 < 0 and the union of the branches
3 - x_k < 0. The program's rate: the samples over the CPU time of a run less
that of a run that only opens and closes the model; OpenTURNS's: the samples
over the CPU time of ProbabilitySimulationAlgorithm.run() with a
MonteCarloExperiment in blocks of 1000 (the series system as a UnionEvent of
the four threshold events).

Below the FORM table, the growth exponent log(t2 / t1) / log(N2 / N1) of
each program's FORM time from one size to the next (from 1 000 variables
on, where the opening no longer hides the search), which stays near 1 while
the cost of a variable does not grow with the model.

The first line says how the figures were measured: the date, the
programs, OpenTURNS's version, the cores this process may use and the load
average; each FORM row ends with the load average after it. One thread
everywhere (OpenTURNS's TBB and OpenMP set to 1). Run it on an idle core: taskset -c 7 /usr/bin/python3 app/bench/openturns_comparison.py
Arguments: --program [LABEL=]PATH (repeatable; default build/release/kestra,
as scripts/bench.sh builds it), --sizes (default 50, 200, 1 000, 5 000,
10 000), --samples, --runs, --timeout, --tolerance, --no-openturns (the
program's figures alone: OpenTURNS needs about 7 GB at 10 000 variables),
--form-only (no Monte Carlo table), --no-calls (no gdb count of the calls,
which takes minutes at 10 000 variables).
"""
import argparse
import math
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_commands import form_commands  # noqa: E402

os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("OPENTURNS_NUM_THREADS", "1")

COUNTED = {"SYVZEV": "_ZN6kestra6SYVZEV", "DZDPFU": "_ZN6kestra6DZDPFU"}


# --- the program ---------------------------------------------------------


MC_MODEL = """create variable x1 'load 1' distribution normal mean-std 0 1
create variable x2 'load 2' distribution normal mean-std 0 1
create variable x3 'load 3' distribution normal mean-std 0 1
create variable x4 'load 4' distribution normal mean-std 0 1
create function sum4 'capacity less half the sum' formula ( include a 'a' b 'b' c 'c' d 'd' k 'capacity' ) 'k - (a + b + c + d) / 2'
create function one 'capacity less a' formula ( include a 'a' k 'capacity' ) 'k - a'
create variable g 'margin' function sum4 x1 x2 x3 x4 3
create variable z1 'margin 1' function one x1 3
create variable z2 'margin 2' function one x2 3
create variable z3 'margin 3' function one x3 3
create variable z4 'margin 4' function one x4 3
create event single 'one event' single g < 0
create event e1 'branch 1' single z1 < 0
create event e2 'branch 2' single z2 < 0
create event e3 'branch 3' single z3 < 0
create event e4 'branch 4' single z4 < 0
create event series 'series system' union ( e1 e2 e3 e4 )
define analysis-option seeds specify 11 22 33
exit
"""


class Program:
    def __init__(self, label, path):
        self.label = label
        self.path = os.path.abspath(path)

    def run(self, folder, status, commands, debugger=None):
        """Runs the program in FOLDER on the command file text COMMANDS
        (model m1); returns (wall seconds, CPU seconds, output, exit code,
        peak resident MB)."""
        with open(os.path.join(folder, "commands.jnl"), "w") as f:
            f.write(commands)
        argv = [self.path, "/INTERFACE=LINE", "/NAME=m1", "/STATUS=" + status, "/COMMAND-FILE=commands.jnl"]
        if debugger:
            argv = debugger + ["--args"] + argv
        env = dict(os.environ, KESTRA_INI_DIR=folder)
        output = os.path.join(folder, "output.txt")
        start = time.perf_counter()
        with open(output, "w") as out:
            child = subprocess.Popen(argv, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT)
            # The child's own resource use: its CPU time and peak memory.
            _, code, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(code)
        wall = time.perf_counter() - start
        cpu = usage.ru_utime + usage.ru_stime
        with open(output, errors="replace") as f:
            text = f.read()
        return wall, cpu, text, child.returncode, usage.ru_maxrss / 1024.0

    def build(self, folder, commands):
        """Builds model m1 in FOLDER and keeps a copy; the failure message or None."""
        _, _, out, rc, _ = self.run(folder, "NEW", commands)
        if rc != 0:
            return failure_line(out) or "exit code %d" % rc
        shutil.copy(os.path.join(folder, "m1.mod"), os.path.join(folder, "built.mod"))
        return None

    def on_copy(self, folder, commands, debugger=None):
        """Runs COMMANDS on a fresh copy of the built model."""
        shutil.copy(os.path.join(folder, "built.mod"), os.path.join(folder, "m1.mod"))
        return self.run(folder, "OLD", commands, debugger)

    def least(self, folder, commands, runs):
        """The least wall and CPU times and peak memory of RUNS runs, and the
        last output."""
        best_wall, best_cpu, best_mb, out = float("inf"), float("inf"), float("inf"), ""
        for _ in range(runs):
            wall, cpu, out, _, mb = self.on_copy(folder, commands)
            best_wall, best_cpu, best_mb = min(best_wall, wall), min(best_cpu, cpu), min(best_mb, mb)
        return best_wall, best_cpu, out, best_mb


def failure_line(out):
    for line in out.splitlines():
        if re.search(r"space|error|cannot|not enough|refused", line, re.I):
            return line.strip()
    return None


def counted_calls(program, folder):
    """Full evaluations and one-variable difference steps of a FORM run, by
    gdb breakpoints that never stop; None without gdb or the symbols."""
    if not shutil.which("gdb") or not shutil.which("nm"):
        return None
    names = subprocess.run(["nm", program.path], stdout=subprocess.PIPE, text=True).stdout.split()
    symbols = [next((s for s in names if s.startswith(prefix)), None) for prefix in COUNTED.values()]
    if None in symbols:
        return None
    debugger = ["gdb", "-batch", "-nx", "-ex", "set pagination off"]
    for s in symbols:
        debugger += ["-ex", "break " + s]
    debugger += ["-ex", "ignore 1 2000000000", "-ex", "ignore 2 2000000000", "-ex", "run", "-ex", "info breakpoints"]
    _, _, out, _, _ = program.on_copy(folder, "run probability-analysis named-event fail\nexit\n", debugger)
    hits = [int(h) for h in re.findall(r"already hit (\d+) time", out)]
    return sum(hits) if len(hits) == 2 else None


# --- OpenTURNS ------------------------------------------------------------


def ot_form(n, tolerance):
    import openturns as ot

    ot.TBB.SetThreadsNumber(1)
    names = ["x%d" % i for i in range(1, n + 1)]
    g = ot.SymbolicFunction(names, ["%r - (%s)" % (3.0 * math.sqrt(n), " + ".join(names))])
    step = ot.ResourceMap.GetAsScalar("NonCenteredFiniteDifferenceGradient-DefaultEpsilon")
    g.setGradient(ot.NonCenteredFiniteDifferenceGradient(step, g.getEvaluation()))
    # Independent marginals: OpenTURNS's multivariate Normal(n) is ten times
    # slower here at N = 200.
    x = ot.RandomVector(ot.ComposedDistribution([ot.Normal()] * n))
    event = ot.ThresholdEvent(ot.CompositeRandomVector(g, x), ot.Less(), 0.0)
    search = ot.AbdoRackwitz()
    for limit in (search.setMaximumAbsoluteError, search.setMaximumRelativeError,
                  search.setMaximumResidualError, search.setMaximumConstraintError):
        limit(tolerance)
    form = ot.FORM(search, event, [0.0] * n)
    start = time.process_time()
    form.run()
    seconds = time.process_time() - start
    beta = form.getResult().getGeneralisedReliabilityIndex()
    calls = g.getEvaluationCallsNumber()
    megabytes = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0
    print("%.6f %d %.6f %d %.1f" % (seconds, calls, beta, calls // (n + 1), megabytes))


def ot_monte_carlo(kind, samples):
    import openturns as ot

    ot.TBB.SetThreadsNumber(1)
    ot.RandomGenerator.SetSeed(1)
    names = ["x1", "x2", "x3", "x4"]
    x = ot.RandomVector(ot.ComposedDistribution([ot.Normal()] * 4))
    if kind == "single":
        g = ot.SymbolicFunction(names, ["3 - (x1 + x2 + x3 + x4) / 2"])
        event = ot.ThresholdEvent(ot.CompositeRandomVector(g, x), ot.Less(), 0.0)
    else:
        events = [ot.ThresholdEvent(ot.CompositeRandomVector(ot.SymbolicFunction(names, ["3 - " + v]), x),
                                    ot.Less(), 0.0) for v in names]
        event = ot.UnionEvent(events)
    block = 1000
    algo = ot.ProbabilitySimulationAlgorithm(event, ot.MonteCarloExperiment())
    algo.setMaximumCoefficientOfVariation(-1.0)
    algo.setMaximumStandardDeviation(-1.0)
    algo.setBlockSize(block)
    algo.setMaximumOuterSampling(samples // block)
    start = time.process_time()
    algo.run()
    seconds = time.process_time() - start
    result = algo.getResult()
    print("%.6f %d %.6e" % (seconds, result.getOuterSampling() * result.getBlockSize(),
                            result.getProbabilityEstimate()))


def ot_child(args, timeout):
    """Runs an OpenTURNS measure in a process of its own; its printed fields or None."""
    try:
        done = subprocess.run([sys.executable, os.path.abspath(__file__), "--openturns"] + args,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "over %d s" % timeout
    fields = done.stdout.split()
    if done.returncode == 0 and fields:
        return fields, None
    # A failure is not a time: say what stopped it (OpenTURNS missing, say).
    lines = [l for l in done.stderr.splitlines() if l.strip()]
    return None, "failed: " + (lines[-1] if lines else "exit code %d" % done.returncode)


# --- the tables -------------------------------------------------------------


def growth_exponents(programs, sizes, times):
    """Prints the growth exponent of each program's FORM time from one size
    (of 1 000 variables or more) to the next."""
    steps = [(a, b) for a, b in zip(sizes, sizes[1:]) if a >= 1000]
    if not steps:
        return
    print("Growth exponent log(t2/t1) / log(N2/N1) of the FORM time (1 is linear)")
    print("%16s" % "N1 -> N2" + "".join(" | %12s" % p.label for p in programs))
    for a, b in steps:
        row = "%16s" % ("%d -> %d" % (a, b))
        for p in programs:
            t1, t2 = times.get((p.label, a)), times.get((p.label, b))
            row += " | %12s" % ("%.2f" % (math.log(t2 / t1) / math.log(b / a)) if t1 and t2 and t1 > 0 and t2 > 0
                                else "-")
        print(row)


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else 0.5 * (ordered[middle - 1] + ordered[middle])


def openturns_version():
    try:
        done = subprocess.run([sys.executable, "-c", "import openturns; print(openturns.__version__)"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "unknown"
    return done.stdout.strip() or "not installed"


def conditions(programs, openturns):
    """Prints how the figures below are measured: the programs, OpenTURNS's
    version, the cores this process may use and the machine's load."""
    print("Measured %s: %s; %s; cores: %d of %d (%s); load average %s"
          % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
             ", ".join("%s %s" % (p.label, p.path) for p in programs),
             "OpenTURNS %s" % openturns_version() if openturns else "no OpenTURNS",
             len(os.sched_getaffinity(0)), os.cpu_count(),
             ",".join(str(c) for c in sorted(os.sched_getaffinity(0))), load_average()))


def load_average():
    return " ".join("%.1f" % x for x in os.getloadavg())


def form_table(programs, sizes, runs, timeout, tolerance, openturns=True, count_calls=True):
    print("FORM on g = 3 sqrt(N) - sum X_i, N independent standard normals (beta 3), tolerance %g;"
          " CPU times, the median of %d runs, %s alternated"
          % (tolerance, runs, "the programs' and OpenTURNS's" if openturns else "the programs'"))
    head = "%7s" % "N"
    for p in programs:
        head += " | %-36s" % (p.label + ": ms, MB, calls, beta")
    head += " | %-44s | %s" % ("OpenTURNS: ms, MB, calls (gradients), beta", "ratio")
    print(head)
    setting = "define form optimization sqp 40 10 %r\n" % tolerance
    times = {}
    for n in sizes:
        row = "%7d" % n
        fastest = None
        calls = None
        folders, measured, failures, otRuns, why = {}, {}, {}, [], None
        try:
            for p in programs:
                folders[p.label] = tempfile.mkdtemp(prefix="kestra_form_%d_" % n)
                failures[p.label] = p.build(folders[p.label], form_commands(n))
                measured[p.label] = []
            # Small models run FORM several times in one process, so that its
            # time stands out of the opening's.
            repeat = max(1, 1000 // n)
            out = {}
            for _ in range(runs):
                for p in programs:
                    if failures[p.label] is not None:
                        continue
                    _, empty, _, _, _ = p.on_copy(folders[p.label], setting + "exit\n")
                    _, cpu, out[p.label], _, _ = p.on_copy(
                        folders[p.label],
                        setting + "run probability-analysis named-event fail\n" * repeat + "exit\n")
                    measured[p.label].append(1000.0 * (cpu - empty) / repeat)
                # A size OpenTURNS could not run is not tried again.
                if openturns and otRuns is not None:
                    ot, why = ot_child(["form", str(n), repr(tolerance)], timeout)
                    if ot is None:
                        otRuns = None
                    elif otRuns is not None:
                        otRuns.append(ot)
            for p in programs:
                failed = failures[p.label]
                beta = None
                if failed is None:
                    _, _, _, _, mb = p.on_copy(folders[p.label],
                                               setting + "run probability-analysis named-event fail\nexit\n")
                    beta = re.search(r"FORM  Reliability index:\s*(\S+)", out.get(p.label, ""))
                    failed = None if beta else (failure_line(out.get(p.label, "")) or "no FORM result")
                if failed is not None:
                    row += " | %-36s" % ("not run: " + failed)[:36]
                    print("    %s at N = %d: %s" % (p.label, n, failed), file=sys.stderr)
                    continue
                if calls is None and count_calls:
                    calls = counted_calls(p, folders[p.label])
                ms = median(measured[p.label])
                times[(p.label, n)] = ms
                fastest = ms if fastest is None else min(fastest, ms)
                row += " | %9.1f %7.0f %9s %8s" % (ms, mb, calls if calls is not None else "-", beta.group(1))
        finally:
            for folder in folders.values():
                shutil.rmtree(folder, ignore_errors=True)
        if not openturns:
            print(row + "   [load %s]" % load_average(), flush=True)
            continue
        if not otRuns:
            why = why or "not run"
            row += " | %-44s | " % why[:44]
            print("    OpenTURNS at N = %d: %s" % (n, why), file=sys.stderr)
        else:
            ms = 1000.0 * median([float(ot[0]) for ot in otRuns])
            ot = otRuns[-1]
            row += " | %9.1f %7.0f %9s (%s) %10.6f | " % (ms, max(float(o[4]) for o in otRuns), ot[1], ot[3],
                                                          float(ot[2]))
            if fastest:
                row += "%.1f" % (ms / fastest)
        print(row + "   [load %s]" % load_average(), flush=True)
    print("(ms: CPU time of the program's FORM run less its opening and closing, and of OpenTURNS's FORM.run();"
          " MB: peak resident size of the process that ran FORM; ratio: OpenTURNS's time over the fastest"
          " program's)")
    growth_exponents(programs, sizes, times)


def monte_carlo_table(programs, samples, runs, timeout):
    print()
    print("Monte Carlo samples per second of CPU time, %d samples, four standard normal loads" % samples)
    print("%-24s | %14s | %12s" % ("", "samples/s", "estimate"))
    folder = tempfile.mkdtemp(prefix="kestra_mc_")
    try:
        for kind in ("single", "series"):
            for p in programs:
                failed = p.build(folder, MC_MODEL)
                if failed is not None:
                    print("%-24s | not run: %s" % (p.label + " " + kind, failed))
                    continue
                _, empty, _, _ = p.least(folder, "exit\n", runs)
                run = ("define probability-simulation monte-carlo simulations %d\n"
                       "select analysis-method probability-analysis monte-carlo-simulation central-normal\n"
                       "run probability-analysis named-event %s\nexit\n" % (samples, kind))
                _, cpu, out, _ = p.least(folder, run, runs)
                estimate = re.findall(r"Estimated probability:\s*(\S+)", out)
                rate = samples / max(cpu - empty, 1e-9)
                print("%-24s | %14.3g | %12s" % (p.label + " " + kind, rate, estimate[-1] if estimate else "-"))
            best = None
            why = None
            for _ in range(runs):
                ot, why = ot_child(["mc", kind, str(samples)], timeout)
                if ot is not None and (best is None or float(ot[0]) < float(best[0])):
                    best = ot
            if best is None:
                print("%-24s | not run: %s" % ("OpenTURNS " + kind, why))
            else:
                print("%-24s | %14.3g | %12.4E" % ("OpenTURNS " + kind, int(best[1]) / float(best[0]),
                                                   float(best[2])))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("(single: 3 - (x1 + x2 + x3 + x4) / 2 < 0, P = 1.350E-03; series: the union of 3 - x_k < 0,"
          " P = 5.392E-03)")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--openturns":
        if sys.argv[2] == "form":
            ot_form(int(sys.argv[3]), float(sys.argv[4]))
        else:
            ot_monte_carlo(sys.argv[3], int(sys.argv[4]))
        return
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", action="append", help="[LABEL=]PATH of the program")
    parser.add_argument("--sizes", default="50,200,1000,5000,10000")
    parser.add_argument("--samples", type=int, default=2000000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--timeout", type=int, default=600)
    # The program's default convergence criterion of the SQP search.
    parser.add_argument("--tolerance", type=float, default=1.726335e-4)
    parser.add_argument("--no-openturns", action="store_true")
    parser.add_argument("--form-only", action="store_true")
    parser.add_argument("--no-calls", action="store_true")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    programs = []
    for spec in args.program or [os.path.join(here, "..", "..", "build", "release", "kestra")]:
        label, _, path = spec.rpartition("=")
        programs.append(Program(label or "KESTRA", path))
    for p in programs:
        if not os.access(p.path, os.X_OK):
            sys.exit("no program %s: build it first (scripts/bench.sh)" % p.path)
    conditions(programs, not args.no_openturns)
    form_table(programs, [int(s) for s in args.sizes.split(",")], args.runs, args.timeout, args.tolerance,
               not args.no_openturns, not args.no_calls)
    if not args.form_only:
        monte_carlo_table(programs, args.samples, args.runs, args.timeout)


if __name__ == "__main__":
    main()
