"""What a run started from the Run dialog costs beside the same run from a
command file, both in the window: Monte Carlo of SAMPLES samples on R - S,
measured as the CPU time the program uses for the run (the process's CPU
after the run less its CPU at rest before it), under Xvfb with openbox.

The window polls its event loop by time during a run, not per sample; the
two costs should agree within about 10 %.

Usage: dialog_run_cost.py PROGRAM [SAMPLES] [REPEATS]"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "programs"))
from desktop import Desktop  # noqa: E402

MODEL = """create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load effect' distribution normal mean-std 100 30
create function margin 'safety margin R - S' formula ( include r 'resistance' s 'load effect' ) 'r - s'
create variable m 'safety margin' function margin r s
create event fail 'resistance exceeded' single m < 0
define analysis-option seeds specify 11 22 33
define probability-simulation monte-carlo simulations {samples}
select analysis-method probability-analysis monte-carlo-simulation central-normal
"""
RUN = "run probability-analysis named-event fail\n"


def dialog_run(program, samples):
    desk = Desktop(program, "bench-dialog")
    try:
        with open(desk.path("setup.jnl"), "w") as f:
            f.write(MODEL.format(samples=samples))
        desk.start("/NAME=d", "/STATUS=NEW", "/COMMAND-FILE=setup.jnl")
        main = desk.main_window()
        before = desk.settle()
        desk.activate(main)
        desk.key("alt+a")
        time.sleep(0.3)
        desk.key("r")
        time.sleep(0.2)
        desk.key("p")
        desk.window("^Probability Analysis$|^Run Probability Analysis$", 10)
        desk.key("Return")
        return desk.settle() - before
    finally:
        desk.close()


def file_run(program, samples, with_run):
    desk = Desktop(program, "bench-file")
    try:
        with open(desk.path("run.jnl"), "w") as f:
            f.write(MODEL.format(samples=samples) + (RUN if with_run else ""))
        desk.start("/NAME=d", "/STATUS=NEW", "/COMMAND-FILE=run.jnl")
        desk.main_window()
        return desk.settle()
    finally:
        desk.close()


def main():
    program = os.path.abspath(sys.argv[1])
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 3_000_000
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    print(f"Monte Carlo of {samples} samples, CPU seconds of the run, best of {repeats}")
    dialog = min(dialog_run(program, samples) for _ in range(repeats))
    # The command-file run's cost is the session with the run less the same
    # session without it.
    command = min(file_run(program, samples, True) for _ in range(repeats)) \
        - min(file_run(program, samples, False) for _ in range(repeats))
    print(f"from the Run dialog:   {dialog:6.2f} s")
    print(f"from a command file:   {command:6.2f} s")
    if command > 0:
        print(f"dialog / command file: {dialog / command:6.2f}")


if __name__ == "__main__":
    main()
