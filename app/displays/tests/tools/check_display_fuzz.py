"""A fixed-seed fuzz of the picture side's commands through the program as a
user runs it: command files of random plot formats, plot names and
prefixes, fixed and free axes with hostile limits (huge, tiny, reversed, one
point), and displays of distributions, events and functions (a surface over
one point among them), each followed on standard input by a command that
must still run. Whatever the drawing meets, the run ends in order with code
0 or 1: never a crash, a sanitizer report, a programming error or the fatal
stop of the program, and the session always reaches the next command.

  check_display_fuzz.py PROGRAM [KEEP_FOLDER]
"""
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402

SEED = 20261216
RUNS = 24
COMMANDS_PER_RUN = 7
MODEL = ["create variable r 'resistance' distribution normal mean-std 200 20",
         "create variable s 'load' distribution normal mean-std 150 10",
         "create variable h 'huge' distribution normal mean-std 1e30 1e29",
         "create variable t 'tiny' distribution normal mean-std 1e-300 1e-301",
         "create event e1 'failure' single r < 100", "create event e2 'overload' single s > 190",
         "create event u 'either' union ( e1 e2 )"]
LIMITS = ('0', '1', '-1', '4', '20', '1e-320', '1e-45', '1e30', '-1e50', '1e100', '-1e300', '1e300', '3.4e38')
MARKER = 'Created variable zzmarker'


def picture_command(rng, folder, displayed, short):
    """A random picture command; "plot" only after a display, before which
    the menu does not offer it."""
    axis = rng.choice('xy')
    choices = (
        lambda: 'set plot format %s' % rng.choice(('postscript', 'cgm-binary', 'hpgl-2', 'hpgl-7550')),
        lambda: "set plot name '%s'" % rng.choice(('pic', '', 'b', os.path.join(short, 'p'))),
        lambda: "set plot prefix '%s'" % rng.choice(('', 'sub/', 'no such folder/')),
        lambda: 'set graph %saxis-attributes limit %s' % (axis, rng.choice(('fixed', 'free'))),
        lambda: 'set graph %saxis-attributes %s-%s %s' % (axis, axis, rng.choice(('min', 'max')), rng.choice(LIMITS)),
        lambda: 'display distribution ( only %s ) %s' % (rng.choice('rsht'), rng.choice(('density', 'distribution'))),
        lambda: 'display event u single',
        lambda: 'display function division 1 %s two-arguments numerator %s denominator %s surface' % (
            rng.choice(LIMITS), rng.choice(LIMITS), rng.choice(LIMITS)),
        lambda: 'display function square -2 one-argument argument %s' % rng.choice(LIMITS),
        lambda: 'plot' if displayed else 'display event u single',
    )
    return rng.choice(choices)()


def check_fuzz(program, folder):
    faults = []
    rng = random.Random(SEED)
    # Absolute plot names in a short folder of their own: a plot name holds 80
    # characters, and TMPDIR may be longer.
    short = tempfile.mkdtemp(prefix='kestra-fuzz-', dir='/tmp')
    try:
        runs(program, folder, rng, short, faults)
    finally:
        shutil.rmtree(short, ignore_errors=True)
    return faults


def runs(program, folder, rng, short, faults):
    for run in range(RUNS):
        sub = os.path.join(folder, 'fuzz-%02d' % run)
        os.makedirs(os.path.join(sub, 'sub'), exist_ok=True)
        lines = MODEL + ['set display destination file']
        for _ in range(COMMANDS_PER_RUN):
            lines.append(picture_command(rng, sub, any(line.startswith('display') for line in lines), short))
        commands = os.path.join(sub, 'm-commands.jnl')
        with open(commands, 'w') as out:
            out.write('\n'.join(lines) + '\n')
        code, out = display_picture.run_line_mode(
            program, sub, ['/NAME=m', '/STATUS=NEW', '/COMMAND-FILE=' + commands],
            stdin_text="create variable zzmarker 'm' distribution normal mean-std 1 1\nexit\n", timeout=120)
        if code is None:
            faults.append('run %d: no end within 120 s\n%s' % (run, '\n'.join(lines)))
            continue
        said = display_picture.faults_in(out)
        if code not in (0, 1) or said or MARKER not in out:
            faults.append('run %d: exit %d, %s, marker %s\n%s\n%s' % (
                run, code, said, MARKER in out, '\n'.join(lines), out[-3000:]))


def main():
    return display_picture.run_checks(__doc__, (check_fuzz,))


if __name__ == '__main__':
    sys.exit(main())
