#!/usr/bin/python3
"""The axes, labels, titles and grids of the graph library drawn as a user's
program draws them (the sample program's axes cases onto the PostScript
device), rendered by Ghostscript and checked where the scales put them.

  check_axes.py SAMPLE_PROGRAM [KEEP_FOLDER]

Each case is known here from its description in samples/axes_*.cpp, not
from the program: tick positions are worked out from the page interval and
the data interval here.

1. axes_frame: the axis lines along the four page edges; a tick at every
   multiple of the step on each, 0.0125 page units (half the default
   character height) long and pointing outward; nothing between the ticks
   outside the frame, nothing inside the plot area.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_picture import Scale, draw  # noqa: E402

TICK = 0.0125  # half the default character height 0.025
LOW, HIGH = 0.15, 0.85


def ticks(lower, upper, step):
    n = int(round((upper - lower) / step))
    return [lower + i * step for i in range(n + 1)]


def check_frame(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1, 1)
    m = 0.002  # a pixel or two around a line
    # The four axis lines.
    for name, box in [('bottom', (LOW, LOW - m, HIGH, LOW + m)), ('top', (LOW, HIGH - m, HIGH, HIGH + m)),
                      ('left', (LOW - m, LOW, LOW + m, HIGH)), ('right', (HIGH - m, LOW, HIGH + m, HIGH))]:
        lines = picture.ink(*box)
        # Inked along its whole length: every column (or row) has ink.
        along = lines.any(axis=0) if name in ('bottom', 'top') else lines.any(axis=1)
        if along.mean() < 0.98:
            faults.append('axes_frame: %s axis line inked on %.2f of its length' % (name, along.mean()))
    # Ticks outward at every multiple of the step, blank between them.
    for x in ticks(0, 10, 2):
        px = xs.page(x)
        for side, y0 in [('bottom', LOW - 0.7 * TICK), ('top', HIGH + 0.7 * TICK)]:
            if not picture.inked_box(px - m, y0 - 0.1 * TICK, px + m, y0 + 0.1 * TICK):
                faults.append('axes_frame: no %s tick at x = %g' % (side, x))
            if side == 'bottom' and not picture.blank_box(px - m, LOW - 1.6 * TICK, px + m, LOW - 1.2 * TICK):
                faults.append('axes_frame: bottom tick at x = %g longer than %g' % (x, TICK))
    for y in ticks(-1, 1, 0.5):
        py = ys.page(y)
        for side, x0 in [('left', LOW - 0.7 * TICK), ('right', HIGH + 0.7 * TICK)]:
            if not picture.inked_box(x0 - 0.1 * TICK, py - m, x0 + 0.1 * TICK, py + m):
                faults.append('axes_frame: no %s tick at y = %g' % (side, y))
    for x in ticks(1, 9, 2):
        px = xs.page(x)
        if not picture.blank_box(px - m, LOW - TICK, px + m, LOW - 2 * m):
            faults.append('axes_frame: ink below the x axis between the ticks at x = %g' % x)
    if not picture.blank_box(LOW + 0.01, LOW + 0.01, HIGH - 0.01, HIGH - 0.01):
        faults.append('axes_frame: ink inside the plot area')
    if not picture.blank_box(0.0, 0.0, 0.1, 0.1):
        faults.append('axes_frame: ink in the lower left corner of the page')


CASES = [('axes_frame', check_frame)]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    faults = []
    with tempfile.TemporaryDirectory(prefix='graph-axes-') as scratch:
        folder = keep or scratch
        os.makedirs(folder, exist_ok=True)
        for case, check in CASES:
            try:
                picture = draw(program, case, folder)
            except RuntimeError as error:
                faults.append(str(error))
                continue
            check(faults, picture)
    for fault in faults:
        print('FAULT', fault)
    print('%d faults' % len(faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
