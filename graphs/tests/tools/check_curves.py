#!/usr/bin/python3
"""Curves, markers and legends of the graph library drawn as a user's program
draws them (the sample program's curves cases onto the PostScript device),
rendered by Ghostscript and checked where the data put them.

  check_curves.py SAMPLE_PROGRAM [KEEP_FOLDER]

Each case is known here from its description in samples/curves_*.cpp, not
from the program: page positions are worked out here from the page and data
intervals.

1. curves_sine: ink along y = sin(x) (the middle of the inked rows of a
   column lies on the curve), blank paper 0.6 above and below it, the frame
   inked along the page interval and nothing outside it.
2. curves_gaps: the line is drawn between defined neighbours and blank from
   the point before each missing value (1.0e30, NaN, +inf, -inf, a missing
   x) to the point after it; the line of isolated points leaves no ink.
3. curves_markers: each of the 90 marker numbers inked within its size and
   blank between markers; filled markers inked at their centre, open ones
   blank there; a small square blank beyond its half size.
4. curves_plomar: filled squares at the defined points, nothing at the two
   missing ones; crosses with their diagonals.
5. curves_legend: the line samples, the marker at the apex, the texts four
   character widths to the right, each entry 1.5 character heights below
   the one before; the third entry (line type 0) has no line.
6. curves_graph: filled circles on the sine at x = 0.5, 1.5, ..., 9.5,
   blank paper 0.5 above and below each; the legend's marker at the apex of
   its sample and its text four character widths right of the entry.
7. curves_limit: a curve of 10001 points is refused with the package's
   error report (error 11, severity 3, routine 621, argument 3, value
   10001), the run ends with exit code 1 and without the closing line, and
   the file, finished by the package's shut-down, shows the curve drawn
   before.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_picture import Scale, render, run_case, run_checks  # noqa: E402

LOW, HIGH = 0.15, 0.85
M = 0.002  # a pixel or two around a point


def check_sine(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1.5, 1.5)
    worst = 0.0
    for i in range(1, 100):
        x = 0.1 * i
        px, py = xs.page(x), ys.page(math.sin(x))
        if not picture.inked_box(px - M, py - M, px + M, py + M):
            faults.append('curves_sine: no ink at x = %.1f' % x)
        # The inked rows of the column inside the frame: their middle on the
        # curve (steep parts ink several rows).
        column = picture.ink(px, LOW + 0.01, px, HIGH - 0.01)
        rows = column.any(axis=1).nonzero()[0]
        if len(rows) == 0:
            continue
        r0, _ = picture.pixel(px, HIGH - 0.01)
        middle_row = r0 + 0.5 * (rows.min() + rows.max())
        top_row, _ = picture.pixel(px, HIGH - 0.01)
        bottom_row, _ = picture.pixel(px, LOW + 0.01)
        page_y = (HIGH - 0.01) - (middle_row - top_row) / (bottom_row - top_row) * (HIGH - LOW - 0.02)
        data_y = -1.5 + (page_y - LOW) / (HIGH - LOW) * 3.0
        worst = max(worst, abs(data_y - math.sin(x)))
        for off in (-0.6, 0.6):
            qy = ys.page(math.sin(x) + off)
            if LOW + 0.01 < qy < HIGH - 0.01 and not picture.blank_box(px - M, qy - M, px + M, qy + M):
                faults.append('curves_sine: ink %.1f off the curve at x = %.1f' % (off, x))
    if worst > 0.03:
        faults.append('curves_sine: the curve lies up to %.3f (data units) off sin(x)' % worst)
    for name, box in [('bottom', (LOW, LOW - M, HIGH, LOW + M)), ('top', (LOW, HIGH - M, HIGH, HIGH + M)),
                      ('left', (LOW - M, LOW, LOW + M, HIGH)), ('right', (HIGH - M, LOW, HIGH + M, HIGH))]:
        lines = picture.ink(*box)
        along = lines.any(axis=0) if name in ('bottom', 'top') else lines.any(axis=1)
        if along.mean() < 0.98:
            faults.append('curves_sine: frame %s inked on %.2f of its length' % (name, along.mean()))
    for box in [(0.02, 0.02, LOW - 0.01, 0.98), (HIGH + 0.01, 0.02, 0.98, 0.98), (LOW, 0.02, HIGH, LOW - 0.01),
                (LOW, HIGH + 0.01, HIGH, 0.98)]:
        if not picture.blank_box(*box):
            faults.append('curves_sine: ink outside the frame in %s' % (box,))


def check_gaps(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1.5, 1.5)
    values = [0.25 * i for i in range(41)]
    missing = {5, 10, 20, 30, 35}

    def on_line(x):
        return xs.page(x), ys.page(0.25 * x - 1.25)

    for i in range(40):
        # The middle of the segment from point i to point i + 1.
        px, py = on_line(values[i] + 0.125)
        drawn = i not in missing and i + 1 not in missing
        if drawn and not picture.inked_box(px - M, py - M, px + M, py + M):
            faults.append('curves_gaps: segment from x = %g to %g not drawn' % (values[i], values[i + 1]))
        if not drawn and not picture.blank_box(px - M, py - M, px + M, py + M):
            faults.append('curves_gaps: ink between x = %g and %g next to a missing value' % (values[i], values[i + 1]))
    for i in sorted(missing):
        # Blank from just after the point before to just before the point after.
        for t in [values[i - 1] + 0.05 + 0.05 * k for k in range(8)]:
            px, py = on_line(t)
            if not picture.blank_box(px - M, py - M, px + M, py + M):
                faults.append('curves_gaps: ink at x = %.2f in the gap of x = %g' % (t, values[i]))
                break
    # Left of x = 8.5, where the first line stays well below y = 1.2.
    y = ys.page(1.2)
    if not picture.blank_box(LOW - 0.01, y - 0.01, xs.page(8.5), y + 0.01):
        faults.append('curves_gaps: the line of isolated points left ink')


def marker_centre(m):
    if m >= 100:
        return 0.1 + 0.08 * (m - 100), 0.1
    return 0.1 + 0.08 * (m % 10), 0.9 - 0.08 * (m // 10)


def check_markers(faults, picture):
    half = 0.02
    for m in list(range(90)) + list(range(100, 108)):
        cx, cy = marker_centre(m)
        if not picture.inked_box(cx - half - M, cy - half - M, cx + half + M, cy + half + M):
            faults.append('curves_markers: marker %d not drawn' % m)
        # Between this marker and its right and upper neighbours.
        for bx, by in [(cx + 0.04, cy), (cx, cy + 0.04), (cx + 0.04, cy + 0.04)]:
            if not picture.blank_box(bx - 0.008, by - 0.008, bx + 0.008, by + 0.008):
                faults.append('curves_markers: ink beside marker %d at (%.2f, %.2f)' % (m, bx, by))
    # Filled outlines around the centre: ink there; open ones: none.
    for m in [40, 43, 45, 46, 47, 105, 106, 107]:
        cx, cy = marker_centre(m)
        fraction = picture.ink_fraction(cx - 0.004, cy - 0.004, cx + 0.004, cy + 0.004)
        if fraction < 0.3:
            faults.append('curves_markers: filled marker %d inked on %.2f of its centre' % (m, fraction))
    for m in [1, 2, 5, 6, 7, 23, 24]:
        cx, cy = marker_centre(m)
        if not picture.blank_box(cx - 0.003, cy - 0.003, cx + 0.003, cy + 0.003):
            faults.append('curves_markers: open marker %d inked at its centre' % m)
    # Marker 5: the large square's sides at the full size; marker 0: the
    # small square at half of it, blank beyond.
    cx, cy = marker_centre(5)
    for bx, by in [(cx - half, cy), (cx + half, cy), (cx, cy - half), (cx, cy + half)]:
        if not picture.inked_box(bx - M, by - M, bx + M, by + M):
            faults.append('curves_markers: marker 5 has no side at (%.3f, %.3f)' % (bx, by))
    cx, cy = marker_centre(0)
    for bx, by in [(cx - 0.5 * half, cy), (cx + 0.5 * half, cy)]:
        if not picture.inked_box(bx - M, by - M, bx + M, by + M):
            faults.append('curves_markers: marker 0 has no side at (%.3f, %.3f)' % (bx, by))
    if not picture.blank_box(cx + 0.75 * half - M, cy - M, cx + 0.75 * half + M, cy + M):
        faults.append('curves_markers: marker 0 larger than half the size')


def check_plomar(faults, picture):
    s = Scale(LOW, HIGH, 0, 10)
    for x, y in [(1, 1), (3, 3), (9, 9)]:
        px, py = s.page(x), s.page(y)
        fraction = picture.ink_fraction(px - 0.006, py - 0.006, px + 0.006, py + 0.006)
        if fraction < 0.3:
            faults.append('curves_plomar: filled square at (%d, %d) inked on %.2f' % (x, y, fraction))
        if not picture.blank_box(px + 0.014, py - 0.005, px + 0.02, py + 0.005):
            faults.append('curves_plomar: square at (%d, %d) larger than 0.02' % (x, y))
    for x, y in [(5, 5), (7, 7)]:
        px, py = s.page(x), s.page(y)
        if not picture.blank_box(px - 0.015, py - 0.015, px + 0.015, py + 0.015):
            faults.append('curves_plomar: a marker at the missing point (%d, %d)' % (x, y))
    for x, y in [(1, 9), (9, 1)]:
        px, py = s.page(x), s.page(y)
        for dx, dy in [(0.0, 0.0), (0.008, 0.008), (-0.008, 0.008), (0.008, -0.008), (-0.008, -0.008)]:
            if not picture.inked_box(px + dx - M, py + dy - M, px + dx + M, py + dy + M):
                faults.append('curves_plomar: cross at (%d, %d) without ink at (%+.3f, %+.3f)' % (x, y, dx, dy))
        for dx, dy in [(0.008, 0.0), (0.0, 0.008)]:
            if not picture.blank_box(px + dx - 0.001, py + dy - 0.001, px + dx + 0.001, py + dy + 0.001):
                faults.append('curves_plomar: cross at (%d, %d) inked off its diagonals' % (x, y))


def check_legend(faults, picture):
    w, h = 0.02, 0.03
    x = 0.2
    for k, (line, marker) in enumerate([('short', False), ('apex', True), (None, True)]):
        y = 0.7 - 1.5 * h * k
        if line == 'short':
            for t in (0.25, 0.5, 0.75):
                px = x + w + 2 * w * t
                if not picture.inked_box(px - M, y + 0.5 * w - M, px + M, y + 0.5 * w + M):
                    faults.append('curves_legend: entry %d line not inked at x = %.3f' % (k + 1, px))
        if line == 'apex':
            for a, b in [((x + 0.5 * w, y), (x + 2 * w, y + 0.5 * w)), ((x + 2 * w, y + 0.5 * w), (x + 3.5 * w, y))]:
                px, py = a[0] + 0.2 * (b[0] - a[0]), a[1] + 0.2 * (b[1] - a[1])
                if not picture.inked_box(px - M, py - M, px + M, py + M):
                    faults.append('curves_legend: entry %d sample not inked at (%.3f, %.3f)' % (k + 1, px, py))
        if line is None:
            a, b = (x + 0.5 * w, y), (x + 2 * w, y + 0.5 * w)
            px, py = a[0] + 0.25 * (b[0] - a[0]), a[1] + 0.25 * (b[1] - a[1])
            if not picture.blank_box(px - M, py - M, px + M, py + M):
                faults.append('curves_legend: entry %d (line type 0) has a line' % (k + 1))
        cx, cy = x + 2 * w, y + 0.5 * w
        if marker:
            if not picture.inked_box(cx - 0.0075 - M, cy - 0.0075 - M, cx + 0.0075 + M, cy + 0.0075 + M):
                faults.append('curves_legend: entry %d has no marker at the apex' % (k + 1))
        elif not picture.blank_box(cx - M, cy + 0.3 * w, cx + M, cy + 0.5 * w):
            faults.append('curves_legend: entry %d has a marker' % (k + 1))
        # The text from four character widths to the right, within its line.
        if not picture.inked_box(x + 4 * w, y, x + 6 * w, y + h):
            faults.append('curves_legend: entry %d has no text' % (k + 1))
        if not picture.blank_box(x + 4 * w, y - 0.4 * h, x + 6 * w, y - 0.1 * h):
            faults.append('curves_legend: ink between entry %d and the next' % (k + 1))
    # Below the third entry's line (and the descenders of its text).
    if not picture.blank_box(x, 0.7 - 6 * h, 0.9, 0.7 - 3.4 * h):
        faults.append('curves_legend: ink below the third entry')


def check_graph(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1.5, 1.5)
    for i in range(10):
        x = 0.5 + i
        px, py = xs.page(x), ys.page(math.sin(x))
        fraction = picture.ink_fraction(px - 0.003, py - 0.003, px + 0.003, py + 0.003)
        if fraction < 0.3:
            faults.append('curves_graph: circle at x = %g inked on %.2f of its centre' % (x, fraction))
        for off in (-0.5, 0.5):
            qy = ys.page(math.sin(x) + off)
            if not picture.blank_box(px - M, qy - M, px + M, qy + M):
                faults.append('curves_graph: ink %.1f off the curve at x = %g' % (off, x))
    w = 0.015
    cx, cy = 0.6 + 2 * w, 0.8 + 0.5 * w
    if picture.ink_fraction(cx - 0.003, cy - 0.003, cx + 0.003, cy + 0.003) < 0.3:
        faults.append('curves_graph: no filled circle at the legend sample\'s apex')
    if not picture.inked_box(0.6 + 4 * w, 0.8, 0.6 + 7 * w, 0.82):
        faults.append('curves_graph: no legend text')


def check_limit(faults, program, folder):
    ps = os.path.join(folder, 'curves_limit.ps')
    result = run_case(program, 'curves_limit', ps)
    out = result.stdout + result.stderr
    if result.returncode != 1:
        faults.append('curves_limit: exit code %d, expected 1' % result.returncode)
    if 'Plot file closed' in out:
        faults.append('curves_limit: the closing line after a refused curve')
    block = [line.split() for line in out.splitlines()]
    wanted = {('**GRIP', 'ERROR'): '11', ('*', 'SEVERITY'): '3', ('*', 'ROUTINE'): '621', ('*', 'ARGUMENT'): '3',
              ('*', 'VALUE'): '10001'}
    for key, value in wanted.items():
        if not any(len(w) >= 2 and tuple(w[:2]) == key and w[-1] == value for w in block):
            faults.append('curves_limit: no "%s ... %s" in the report:\n%s' % (' '.join(key), value, out))
    try:
        picture = render(ps, os.path.join(folder, 'curves_limit.png'))
    except RuntimeError as error:
        faults.append('curves_limit: %s' % error)
        return
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, -1.5, 1.5)
    for x in (1.0, 3.0, 5.0, 7.0, 9.0):
        px, py = xs.page(x), ys.page(math.sin(x))
        if not picture.inked_box(px - M, py - M, px + M, py + M):
            faults.append('curves_limit: the first curve is missing at x = %g' % x)


CASES = [('curves_sine', check_sine), ('curves_gaps', check_gaps), ('curves_markers', check_markers),
         ('curves_plomar', check_plomar), ('curves_legend', check_legend), ('curves_graph', check_graph)]


def main():
    return run_checks('graphs-curves-', CASES, __doc__, check_limit)


if __name__ == '__main__':
    sys.exit(main())
