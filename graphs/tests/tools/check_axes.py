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
2. axes_labels_linear: a label below each x tick and left of each y tick,
   paper between them; the x title at the far end of the axis below the
   labels and nowhere else along it, the y title at the top end left of
   the labels; the centred labels on top in the middle of the intervals,
   paper above the ticks.
3. axes_labels_decade: the power-of-ten labels at the decade ticks of both
   axes, paper between them.
4. axes_grids: the linear grid's lines across the whole plot area at every
   tick and half-way between; the decade grid's dotted lines at log10 of
   2..9 in each decade and paper half-way between 1 and 2.
5. axes_labels_crowded: the slanted x labels reach further below the axis
   than a line of text would.
6. axes_equal_limits, axes_nan_limits, axes_infinite_limits: exit code 1
   (never a signal), the package's error block for error 62 with severity 3
   naming DEFAX (601) and its argument 2, and a valid PostScript file that
   Ghostscript renders (the devices were closed).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_picture import Scale, render, run_case, run_checks  # noqa: E402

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


def labels_band_x(picture, x, low, high, half=0.012):
    return picture.inked_box(x - half, low, x + half, high)


def check_labels_linear(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1, 1)
    # x labels: below the ticks (offset 0.0125 + 0.00625, base line lower by
    # a quarter of the character height) within 0.115 .. 0.135.
    for x in ticks(0, 10, 2):
        if not labels_band_x(picture, xs.page(x), LOW - 0.035, LOW - 0.015):
            faults.append('axes_labels_linear: no label below x = %g' % x)
    for x in ticks(1, 9, 2):
        if not picture.blank_box(xs.page(x) - 0.004, LOW - 0.035, xs.page(x) + 0.004, LOW - 0.015):
            faults.append('axes_labels_linear: ink between the x labels at x = %g' % x)
    for y in ticks(-1, 1, 0.5):
        if not picture.inked_box(LOW - 0.035, ys.page(y) - 0.012, LOW - 0.015, ys.page(y) + 0.012):
            faults.append('axes_labels_linear: no label left of y = %g' % y)
    for y in ticks(-0.75, 0.75, 0.5):
        if not picture.blank_box(LOW - 0.035, ys.page(y) - 0.004, LOW - 0.015, ys.page(y) + 0.004):
            faults.append('axes_labels_linear: ink between the y labels at y = %g' % y)
    # Titles: eight characters (0.096) right-justified at the far end, below
    # the labels; five characters at the top end of the y axis.
    if not picture.inked_box(HIGH - 0.1, LOW - 0.065, HIGH, LOW - 0.042):
        faults.append('axes_labels_linear: no x title at the end of the axis')
    if not picture.blank_box(LOW, LOW - 0.065, HIGH - 0.11, LOW - 0.042):
        faults.append('axes_labels_linear: ink along the x title band before the title')
    if not picture.inked_box(LOW - 0.065, HIGH - 0.06, LOW - 0.042, HIGH):
        faults.append('axes_labels_linear: no y title at the top of the axis')
    if not picture.blank_box(LOW - 0.065, LOW, LOW - 0.042, HIGH - 0.07):
        faults.append('axes_labels_linear: ink along the y title band below the title')
    # Centred labels on top: in the middle of the intervals.
    for x in ticks(1, 9, 2):
        if not labels_band_x(picture, xs.page(x), HIGH + 0.015, HIGH + 0.035, 0.008):
            faults.append('axes_labels_linear: no centred label at x = %g' % x)
    for x in ticks(0, 10, 2):
        if not picture.blank_box(xs.page(x) - 0.004, HIGH + 0.015, xs.page(x) + 0.004, HIGH + 0.035):
            faults.append('axes_labels_linear: a centred label over the tick at x = %g' % x)


def check_labels_decade(faults, picture):
    # x: DEFAXX over -1.5, 0.2, 2.7 gives -2 .. 3; y over 0 and 3: 0 .. 3.
    xs = Scale(LOW, HIGH, -2, 3)
    ys = Scale(LOW, HIGH, 0, 3)
    for x in range(-2, 4):
        if not labels_band_x(picture, xs.page(x), LOW - 0.035, LOW - 0.015, 0.02):
            faults.append('axes_labels_decade: no label below decade %d' % x)
    for x in range(-2, 3):
        if not picture.blank_box(xs.page(x + 0.5) - 0.004, LOW - 0.035, xs.page(x + 0.5) + 0.004, LOW - 0.015):
            faults.append('axes_labels_decade: ink between the x labels after decade %d' % x)
    for y in range(0, 4):
        if not picture.inked_box(LOW - 0.035, ys.page(y) - 0.012, LOW - 0.015, ys.page(y) + 0.012):
            faults.append('axes_labels_decade: no label left of decade %d' % y)
    for y in range(0, 3):
        if not picture.blank_box(LOW - 0.035, ys.page(y + 0.5) - 0.01, LOW - 0.015, ys.page(y + 0.5) + 0.01):
            faults.append('axes_labels_decade: ink between the y labels after decade %d' % y)


def check_grids(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, 0, 2)
    for x in range(0, 11):
        column = picture.ink(xs.page(x) - 0.002, LOW + 0.005, xs.page(x) + 0.002, HIGH - 0.005).any(axis=1)
        if column.mean() < 0.98:
            faults.append('axes_grids: grid line at x = %g inked on %.2f of its height' % (x, column.mean()))
    # Between the x grid lines at 4 and 5, the decade grid's dotted rows.
    x0, x1 = xs.page(4.15), xs.page(4.85)
    for decade in (0, 1):
        for j in range(2, 10):
            y = ys.page(decade + math.log10(j))
            if not picture.inked_box(x0, y - 0.0015, x1, y + 0.0015):
                faults.append('axes_grids: no decade grid line at %d + log10(%d)' % (decade, j))
        y = ys.page(decade + math.log10(1.5))
        if not picture.blank_box(x0, y - 0.0015, x1, y + 0.0015):
            faults.append('axes_grids: ink half-way between 1 and 2 in decade %d' % decade)


def check_labels_crowded(faults, picture):
    xs = Scale(LOW, HIGH, 0, 100000)
    for x in ticks(20000, 80000, 10000):
        # Slanted by 0.534 radians, a five-digit label reaches 0.05 below the
        # axis; one line of text would end above 0.115.
        if not picture.inked_box(xs.page(x) - 0.04, LOW - 0.058, xs.page(x) + 0.04, LOW - 0.045):
            faults.append('axes_labels_crowded: the label at x = %g is not slanted' % x)


def check_refused(faults, program, case, folder):
    ps = os.path.join(folder, case + '.ps')
    result = run_case(program, case, ps)
    if result.returncode != 1:
        faults.append('%s: exit code %d, expected 1' % (case, result.returncode))
    block = ' '.join(result.stdout.split())
    for part in ('**GRIP ERROR 62', '* SEVERITY 3', '* ROUTINE NO. 601', '* ARGUMENT NO. 2'):
        if part not in block:
            faults.append('%s: "%s" missing from the error block: %s' % (case, part, result.stdout))
    if 'Plot file closed' in result.stdout:
        faults.append('%s: the program went on after the refusal' % case)
    try:
        render(ps, os.path.join(folder, case + '.png'))
    except RuntimeError as error:
        faults.append('%s: %s' % (case, error))


CASES = [('axes_frame', check_frame), ('axes_labels_linear', check_labels_linear),
         ('axes_labels_decade', check_labels_decade), ('axes_grids', check_grids),
         ('axes_labels_crowded', check_labels_crowded)]
REFUSED = ['axes_equal_limits', 'axes_nan_limits', 'axes_infinite_limits']


def check_all_refused(faults, program, folder):
    for case in REFUSED:
        check_refused(faults, program, case, folder)


def main():
    return run_checks('graph-axes-', CASES, __doc__, check_all_refused)


if __name__ == '__main__':
    sys.exit(main())
