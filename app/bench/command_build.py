#!/usr/bin/python3
"""The cost of building a model by commands, as a script that generates a
model does: the command file that builds the FORM model of
app/bench/openturns_comparison.py (N standard normal variables, their sums in
blocks of 50 and groups of 10, the margin and its event: 10 227 commands for
N = 10 000) is run by the release program in a fresh folder, and so is each
of its beginnings of 1 000, 2 000, ... commands (each ended by "exit"), so
that the difference of two beginnings is the cost of the 1 000 commands
between them. Prints the processor time (user + system of the program's
process) of each block of 1 000 commands and of the whole file, and, apart,
that of a run of "exit" alone (starting and ending the program with a new
model), which every run holds once.

Each run is checked: it must end with exit code 0, its journal must hold
every command of its file, and the whole file's model, reopened, must count
every variable.

    /usr/bin/python3 app/bench/command_build.py PROGRAM [N] [--runs R] [--keep FOLDER]
    /usr/bin/python3 app/bench/command_build.py PROGRAM [N] --against OTHER [--rounds K]

PROGRAM is the release program (build/release/kestra after
./scripts/bench.sh); N is 10 000 unless given; each run is repeated R times
(1 unless given) and the least time kept. Run it on an idle core, e.g.
taskset -c 7 /usr/bin/python3 app/bench/command_build.py build/release/kestra

With --against OTHER, two programs (a build before a change and one after,
each beside its libevaldl.so) run the whole file one after the other, K
rounds (3 unless given), so that a loaded machine weighs on both alike; each
run is checked as above, and the table gives every run's processor time,
the median of each and their ratio.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_commands import form_commands  # noqa: E402
from openturns_comparison import Program  # noqa: E402

BLOCK = 1000


def journal_commands(folder):
    """The commands the program's journal of model m1 records, each as its
    first three words in capitals (the journal writes the keywords in
    capitals and continues a long command on indented lines)."""
    path = os.path.join(folder, "m1.jnl")
    if not os.path.exists(path):
        return []
    heads = []
    for line in open(path, errors="replace"):
        if line.strip() and not line.startswith(("%", " ", "\t")):
            heads.append(command_head(line))
    return heads


def command_head(command):
    return tuple(command.upper().split()[:3])


def timed_build(program, root, name, commands, runs):
    """Builds a new model from COMMANDS in a fresh folder RUNS times; the
    least CPU seconds and the folder of the last run."""
    best = float("inf")
    for _ in range(runs):
        folder = os.path.join(root, name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        _, cpu, out, rc, _ = program.run(folder, "NEW", commands)
        if rc != 0:
            sys.exit("%s: exit code %d\n%s" % (name, rc, "\n".join(out.splitlines()[-15:])))
        best = min(best, cpu)
    return best, folder


def checked_build(program, root, name, commands):
    """Builds the whole file once with PROGRAM: its CPU seconds, after the
    checks of every run (exit code, journal, the model reopened)."""
    text = "\n".join(commands + ["exit"]) + "\n"
    cpu, folder = timed_build(program, root, name, text, 1)
    if journal_commands(folder) != [command_head(c) for c in commands]:
        sys.exit("%s: the journal does not record every command" % name)
    _, _, out, rc, _ = program.run(folder, "OLD", "exit\n")
    variables = sum(1 for c in commands if c.startswith("create variable"))
    if rc != 0 or not re.search(r"Number of variables\s*:\s*%d\b" % variables, out):
        sys.exit("%s: the model does not reopen with its %d variables" % (name, variables))
    shutil.rmtree(folder, ignore_errors=True)
    return cpu


def compare(args, commands, root):
    """Two programs alternated over the whole file: every run, the medians and
    their ratio."""
    programs = [Program("this", args.program), Program("other", args.against)]
    for program in programs:
        if not os.access(program.path, os.X_OK):
            sys.exit("no program %s" % program.path)
    times = [[], []]
    for round_ in range(args.rounds):
        for k, program in enumerate(programs):
            times[k].append(checked_build(program, root, "%s%d" % (program.label, round_), commands))
            print("%s, round %d: %.2f s" % (program.path, round_ + 1, times[k][-1]), file=sys.stderr, flush=True)
    medians = [sorted(t)[len(t) // 2] for t in times]
    print("Building the FORM model of %d variables by %d commands (and exit), the whole file in one run;"
          % (args.n, len(commands)))
    print("processor time (user + system of the program's process, from wait4), the two programs alternated")
    print("%d rounds on this machine as it was loaded" % args.rounds)
    print("%9s | %s" % ("program", " | ".join("run %d CPU s" % (r + 1) for r in range(args.rounds)) + " | median"))
    for program, t in zip(programs, times):
        print("%9s | %s | %6.2f" % (program.label, " | ".join("%11.2f" % x for x in t), sorted(t)[len(t) // 2]))
    print("this / other: %.3f   (%s against %s)" % (medians[0] / medians[1], programs[0].path, programs[1].path))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("n", nargs="?", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--keep")
    parser.add_argument("--against")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    program = Program("KESTRA", args.program)
    if not os.access(program.path, os.X_OK):
        sys.exit("no program %s" % program.path)
    lines = form_commands(args.n).splitlines()
    assert lines[-1] == "exit"
    commands = lines[:-1]
    root = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="kestra_command_build_")
    if args.against:
        os.makedirs(root, exist_ok=True)
        try:
            compare(args, commands, root)
        finally:
            if not args.keep:
                shutil.rmtree(root, ignore_errors=True)
        return
    os.makedirs(root, exist_ok=True)
    try:
        empty, _ = timed_build(program, root, "empty", "exit\n", args.runs)
        cuts = list(range(BLOCK, len(commands), BLOCK)) + [len(commands)]
        times = {0: empty}
        for cut in cuts:
            text = "\n".join(commands[:cut] + ["exit"]) + "\n"
            times[cut], folder = timed_build(program, root, "first%d" % cut, text, args.runs)
            journalled = journal_commands(folder)
            given = [command_head(c) for c in commands[:cut]]
            if journalled != given:
                sys.exit("the journal of %d commands records %d, not the same" % (cut, len(journalled)))
            print("%d commands: %.2f s" % (cut, times[cut]), file=sys.stderr, flush=True)
        _, _, out, rc, _ = program.run(folder, "OLD", "exit\n")
        variables = sum(1 for c in commands if c.startswith("create variable"))
        if rc != 0 or not re.search(r"Number of variables\s*:\s*%d\b" % variables, out):
            sys.exit("the model of %d commands does not reopen with its %d variables" % (len(commands), variables))
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)
    print("Building the FORM model of %d variables by %d commands (and exit); processor time (user + system)"
          % (args.n, len(commands)))
    print("%17s | %9s | %14s" % ("commands", "CPU s", "ms a command"))
    previous = 0
    for cut in cuts:
        seconds = times[cut] - times[previous]
        print("%17s | %9.3f | %14.3f" % ("%d - %d" % (previous + 1, cut), seconds, 1000.0 * seconds / (cut - previous)))
        previous = cut
    total = times[cuts[-1]]
    print("%17s | %9.3f | %14.3f" % ("all, less start", total - empty, 1000.0 * (total - empty) / len(commands)))
    print("%17s | %9.3f |" % ("start and end", empty))
    print("%17s | %9.3f |" % ("whole run", total))


if __name__ == "__main__":
    main()
