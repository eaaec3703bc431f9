#!/usr/bin/python3
"""How the cost of a model grows with its size: for each N a model of N
normal variables x1 .. xN, one formula g = 3 sqrt(N) - (x1 + ... + xN) over
all of them, a variable m = g(x1, ..., xN) and one event m < 0 is built from
a command file, reopened (and closed at once), and printed with one Print
Variable over all N names, each by the release program in a process of its
own in a fresh folder. Prints the processor time (user + system) and wall
time of each step, the peak memory of the build, and the growth exponent
log(t2 / t1) / log(N2 / N1) of the processor time from one size to the next,
which should stay at 1.1 or below: a model ten times larger costing about ten
times as much to build, open and print.

    /usr/bin/python3 app/bench/model_growth.py PROGRAM [N ...] [--no-formula] [--keep FOLDER]

PROGRAM is the release program (build/release/kestra after
./scripts/bench.sh); the sizes are 1 000, 10 000 and 50 000 unless given.
--no-formula builds the variables and the event on x1 alone. --keep leaves
the models and outputs in FOLDER. Each step is checked: the build and the
reopening must end with exit code 0 and the reopening must count every
variable; a print that does not end with exit code 0 or whose file does not
hold every variable's box is shown as refused (with how many were printed).
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_commands import build_commands, continued  # noqa: E402

STEPS = ("build", "reopen", "print")


def print_commands(n):
    return ("set print destination file\nset print name listed\n" +
            continued(["print", "variable", "("] + [f"x{i}" for i in range(1, n + 1)] + [")"]) + "exit\n")


def run(program, folder, status, commands, name):
    """Runs the program on the command file; (cpu seconds, wall seconds, peak KiB, output)."""
    command_file = os.path.join(folder, f"{name}.jnl")
    with open(command_file, "w") as out:
        out.write(commands)
    output = os.path.join(folder, f"{name}.out")
    env = dict(os.environ, KESTRA_INI_DIR=folder)
    with open(output, "w") as out, open(os.devnull) as nothing:
        begin = time.perf_counter()
        process = subprocess.Popen(
            [program, "/INTERFACE=LINE", "/NAME=model", f"/STATUS={status}", f"/COMMAND-FILE={name}.jnl"],
            cwd=folder, stdin=nothing, stdout=out, stderr=subprocess.STDOUT, env=env)
        _, code, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - begin
    text = open(output, errors="replace").read()
    code = os.waitstatus_to_exitcode(code)
    if code != 0 and name != "print":
        sys.exit(f"{name} of the model in {folder}: exit code {code}\n" + "\n".join(text.splitlines()[-15:]))
    return usage.ru_utime + usage.ru_stime, wall, usage.ru_maxrss, text, code


def measure(program, n, formula, root):
    folder = os.path.join(root, f"n{n}")
    os.makedirs(folder)
    variables = n + (1 if formula else 0)
    build = run(program, folder, "NEW", build_commands(n, formula), "build")
    reopen = run(program, folder, "OLD", "exit\n", "reopen")
    if not re.search(rf"Number of variables\s*:\s*{variables}\b", reopen[3]):
        sys.exit(f"reopening the model in {folder}: not {variables} variables")
    listed = run(program, folder, "OLD", print_commands(n), "print")
    printed = [f for f in os.listdir(folder) if f.startswith("listed.")]
    boxes = sum(1 for line in open(os.path.join(folder, printed[0]), errors="replace")
                if re.match(r"^\s*!\s*Variable\s*!\s*$", line)) if printed else 0
    refused = {}
    if boxes != n or listed[4] != 0:
        # A print that cannot list every name is shown as refused, and the
        # other steps are still timed.
        refused["print"] = f"{boxes} of {n} printed, exit code {listed[4]}"
    return {"build": build, "reopen": reopen, "print": listed, "refused": refused}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("sizes", nargs="*", type=int, default=[1000, 10000, 50000])
    parser.add_argument("--no-formula", action="store_true")
    parser.add_argument("--keep")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    root = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="kestra_model_growth_")
    os.makedirs(root, exist_ok=True)
    results = {}
    try:
        for n in args.sizes:
            results[n] = measure(program, n, not args.no_formula, root)
            steps = results[n]
            print(f"N = {n}: " + ", ".join(f"{step} {steps[step][0]:.2f} s" for step in STEPS), file=sys.stderr)
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)
    model = "variables, formula and event" if not args.no_formula else "variables and event"
    print(f"Model build, reopen and print ({model}); processor time (user + system), wall time in brackets")
    print(f"{'N':>7} {'build s':>16} {'reopen s':>16} {'print s':>16} {'build peak MiB':>15}")
    for n in args.sizes:
        r = results[n]
        cells = [f"{r[step][0]:7.2f} ({r[step][1]:6.2f})" if step not in r["refused"] else "refused" for step in STEPS]
        print(f"{n:>7} " + " ".join(f"{c:>16}" for c in cells) + f" {r['build'][2] / 1024:15.1f}")
    for n in args.sizes:
        for step, why in results[n]["refused"].items():
            print(f"N = {n}: {step} refused: {why}")
    if len(args.sizes) > 1:
        print(f"Growth exponent log(t2/t1) / log(N2/N1) of the processor time (target <= 1.1)")
        print(f"{'N1 -> N2':>16} {'build':>7} {'reopen':>7} {'print':>7}")
        worst = 0.0
        for small, large in zip(args.sizes, args.sizes[1:]):
            exponents = []
            for step in STEPS:
                t1, t2 = results[small][step][0], results[large][step][0]
                timed = t1 > 0 and t2 > 0 and step not in results[small]["refused"] and step not in results[large]["refused"]
                exponents.append(math.log(t2 / t1) / math.log(large / small) if timed else float("nan"))
            worst = max([worst] + [e for e in exponents if not math.isnan(e)])
            print(f"{f'{small} -> {large}':>16} " + " ".join(f"{e:7.2f}" for e in exponents))
        print(f"Largest exponent {worst:.2f}: {'within' if worst <= 1.1 else 'above'} the target")


if __name__ == "__main__":
    main()
