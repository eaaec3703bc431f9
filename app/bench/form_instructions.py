#!/usr/bin/python3
"""The instructions FORM executes on the model of
app/bench/openturns_comparison.py (g = 3 sqrt(N) - sum X_i, N independent
standard normals, the sums in blocks of 50 and groups of 10) at each N, and
the growth exponent log(i2 / i1) / log(N2 / N1) from one size to the next: a
figure that the machine's load does not move, where CPU times do.

Each model is built by the program from the generated command file; then
callgrind counts the instructions of the analysis run alone (the dispatcher
DRPRDI and what it calls, not the program's start, the model's opening or
its end) of "run probability-analysis named-event fail" at the comparison's
tolerance, and the run's reliability index is printed beside them. Prints
the 10 functions of the largest own count at the last size with --profile.

    /usr/bin/python3 app/bench/form_instructions.py PROGRAM [--sizes 1000,5000,10000] [--profile]

PROGRAM is the release program (build/release/kestra after
./scripts/bench.sh); needs valgrind (callgrind_annotate for --profile). At
10 000 variables a run takes about two minutes.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import openturns_comparison as comparison  # noqa: E402


def instructions(program, n, tolerance, folder):
    """(instructions of the analysis, reliability index, callgrind file)."""
    failed = program.build(folder, comparison.form_commands(n))
    if failed is not None:
        sys.exit("the model of %d variables was not built: %s" % (n, failed))
    shutil.copy(os.path.join(folder, "built.mod"), os.path.join(folder, "m1.mod"))
    with open(os.path.join(folder, "commands.jnl"), "w") as f:
        f.write("define form optimization sqp 40 10 %r\nrun probability-analysis named-event fail\nexit\n"
                % tolerance)
    out = os.path.join(folder, "callgrind.out")
    argv = ["valgrind", "--tool=callgrind", "--toggle-collect=kestra::DRPRDI*", "--callgrind-out-file=" + out,
            program.path, "/INTERFACE=LINE", "/NAME=m1", "/STATUS=OLD", "/COMMAND-FILE=commands.jnl"]
    done = subprocess.run(argv, cwd=folder, env=dict(os.environ, KESTRA_INI_DIR=folder),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    counted = re.search(r"Collected : (\d+)", done.stderr)
    beta = re.search(r"FORM  Reliability index:\s*(\S+)", done.stdout)
    if not counted or not beta:
        sys.exit("no FORM result at %d variables" % n)
    return int(counted.group(1)), beta.group(1), out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--sizes", default="1000,5000,10000")
    parser.add_argument("--tolerance", type=float, default=1.726335e-4)
    parser.add_argument("--profile", action="store_true")
    args = parser.parse_args()
    program = comparison.Program("KESTRA", args.program)
    sizes = [int(s) for s in args.sizes.split(",")]
    print("Instructions of the FORM analysis (callgrind, DRPRDI inclusive), %s" % program.path)
    print("%7s | %16s | %8s" % ("N", "instructions", "beta"))
    counts = {}
    last = None
    folders = []
    try:
        for n in sizes:
            folder = tempfile.mkdtemp(prefix="kestra_form_instructions_%d_" % n)
            folders.append(folder)
            counts[n], beta, last = instructions(program, n, args.tolerance, folder)
            print("%7d | %16d | %8s" % (n, counts[n], beta), flush=True)
        for a, b in zip(sizes, sizes[1:]):
            print("exponent %d -> %d: %.2f" % (a, b, math.log(counts[b] / counts[a]) / math.log(b / a)))
        if args.profile and last:
            text = subprocess.run(["callgrind_annotate", last], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True).stdout
            rows = [l for l in text.splitlines() if re.match(r"\s*[\d,]+ \(", l) and "PROGRAM TOTALS" not in l]
            print("Own instructions at %d variables, the largest:" % sizes[-1])
            for line in rows[:10]:
                print("  " + line[:150])
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
