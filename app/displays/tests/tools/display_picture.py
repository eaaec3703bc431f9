"""Pictures of the program's displays, for the process tests of every display.

A check runs the program as a user does: a command file builds a model, runs
the analysis, sends the drawings into a PostScript plot file (the display
destination "File", the plot format PostScript) with the axes fixed through
the graph settings, and displays and plots. Ghostscript (an independent
PostScript interpreter) renders a page of the file to PNG, turned upright by
graph_picture.py of the graph library, and the check looks at the content:

  out = run_program(program, folder, 'model', lines)       # the output text
  picture = render_page(folder, 'model', 1)                 # page 1 of the file
  axes = Axes(picture, (100, 300), (0, 0.025))              # fixed axis limits
  axes.inked(200, 0.0199)                                   # ink near a data point
  axes.curve_rows(200)                                      # the rows inked above x

`display_settings` gives the commands that send drawings into the plot file
and fix the axes; `pages` counts the pages of a plot file. `Axes` finds the
axis lines in the picture (the longest lines inside the page frame that are
not the frame or the label band: the lowest such horizontal line is the X
axis, the leftmost vertical one the Y axis) and maps data to pixels by the
limits the command file fixed.

Run with --self-test PICTOR_SAMPLE, the finder is checked against a graph
whose axis ends the drawing library reports (kestra-pictor-sample).
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'graphs', 'tests',
                                'tools'))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tests', 'tools'))
import graph_picture  # noqa: E402
import numpy as np  # noqa: E402
from program_runs import faults_in, run_line_mode  # noqa: E402,F401

# A line at least this part of the longest one is the page frame or the label
# band, not an axis.
FRAME_PART = 0.97
# An axis is at least this part of the picture's longest line.
AXIS_PART = 0.3
# How far a tick at an axis' minimum may reach beyond the other axis, in
# pixels.
TICK = 12


def display_settings(plot_name, x_limits=None, y_limits=None):
    """The commands that send drawings into the PostScript plot file
    PLOT_NAME.PS of the current folder and fix the axes at the limits given
    (each (minimum, maximum), or None to leave the axis free); no grid."""
    lines = ['set display destination file', 'set plot format postscript', "set plot name '%s'" % plot_name,
             'set drawing grid off']
    for axis, limits in (('x', x_limits), ('y', y_limits)):
        if limits is None:
            continue
        lines += ['set graph %saxis-attributes limit fixed' % axis,
                  'set graph %saxis-attributes %s-min %r' % (axis, axis, limits[0]),
                  'set graph %saxis-attributes %s-max %r' % (axis, axis, limits[1])]
    return lines


def run_program(program, folder, name, lines, new=True):
    """Runs the program in line mode on model NAME in FOLDER with the
    command lines (an "exit" is added); returns (exit code, output)."""
    # The program runs in FOLDER and is told the command file's whole name,
    # so a folder given relative to here must not be joined twice.
    folder = os.path.abspath(folder)
    commands = os.path.join(folder, name + '-commands.jnl')
    with open(commands, 'w') as out:
        out.write('\n'.join(list(lines) + ['exit']) + '\n')
    return run_line_mode(program, folder, ['/NAME=' + name, '/STATUS=' + ('NEW' if new else 'OLD'),
                                           '/COMMAND-FILE=' + commands])


def pages(ps):
    """The number of pages of a PostScript plot file."""
    with open(ps, errors='replace') as f:
        return sum(1 for line in f if line.startswith('%%Page:'))


def render_page(folder, plot_name, page):
    """Page PAGE of FOLDER/PLOT_NAME.PS rendered upright, kept as
    PLOT_NAME-PAGE.png beside it for looking at."""
    return graph_picture.render(os.path.join(folder, plot_name + '.PS'),
                                os.path.join(folder, '%s-%d.png' % (plot_name, page)), page)


def _runs(ink):
    """For each row of the boolean map: (start, end) of its longest run of
    ink, (0, -1) when it has none."""
    result = []
    for row in ink:
        padded = np.concatenate(([0], row.astype(np.int8), [0]))
        edges = np.flatnonzero(np.diff(padded))
        if len(edges) == 0:
            result.append((0, -1))
            continue
        starts, ends = edges[0::2], edges[1::2] - 1
        k = int(np.argmax(ends - starts))
        result.append((int(starts[k]), int(ends[k])))
    return result


class Axes:
    """The axis lines of a graph in the picture and the data-to-pixel map of
    the limits the command file fixed."""

    def __init__(self, picture, x_limits, y_limits):
        self.picture = picture
        self.ink = np.any(picture.image < 200, axis=-1)
        self.x_limits, self.y_limits = x_limits, y_limits
        rows = _runs(self.ink)
        cols = _runs(self.ink.T)
        longest_row = max(e - s + 1 for s, e in rows)
        longest_col = max(e - s + 1 for s, e in cols)
        horizontal = [(r, s, e) for r, (s, e) in enumerate(rows)
                      if AXIS_PART * longest_row <= e - s + 1 < FRAME_PART * longest_row]
        vertical = [(c, s, e) for c, (s, e) in enumerate(cols)
                    if AXIS_PART * longest_col <= e - s + 1 < FRAME_PART * longest_col]
        if not horizontal or not vertical:
            raise RuntimeError('no axes found in %s' % picture.png)
        # The axes meet at the graph's lower left corner, where the ticks at
        # the minima may reach a few pixels beyond either line; of the pairs
        # of lines that meet so, the longest is the axis cross (a legend's
        # box has no line of its length).
        best = None
        for (r, hs, he) in horizontal:
            for (c, vs, ve) in vertical:
                if hs - TICK <= c <= hs + TICK and ve - TICK <= r <= ve + TICK:
                    size = (he - c) + (r - vs)
                    if best is None or size > best[0]:
                        best = (size, r, c, he, vs)
        if best is None:
            raise RuntimeError('no pair of axes meeting at a corner in %s' % picture.png)
        _, self.bottom, self.left, self.right, self.top = best

    def pixel(self, x, y):
        """Data point (x, y) -> (row, column)."""
        (x0, x1), (y0, y1) = self.x_limits, self.y_limits
        column = self.left + (x - x0) / (x1 - x0) * (self.right - self.left)
        row = self.bottom - (y - y0) / (y1 - y0) * (self.bottom - self.top)
        return int(round(row)), int(round(column))

    def _box(self, x, y, tol):
        r, c = self.pixel(x, y)
        return self.ink[max(r - tol, 0):r + tol + 1, max(c - tol, 0):c + tol + 1]

    def inked(self, x, y, tol=3):
        """Any ink within TOL pixels of the data point."""
        return bool(self._box(x, y, tol).any())

    def blank(self, x, y, tol=3):
        return not self.inked(x, y, tol)

    def curve_rows(self, x, mask=None):
        """The inked rows of the plot area's column at data x, above the X
        axis and below the Y axis' top, as data y values (ascending); of MASK
        (a picture-sized ink map, e.g. of one colour) instead of all ink when
        given."""
        _, c = self.pixel(x, self.y_limits[0])
        (y0, y1) = self.y_limits
        column = (self.ink if mask is None else mask)[self.top:self.bottom - 2, c]
        rows = np.flatnonzero(column) + self.top
        return sorted(y0 + (self.bottom - r) / (self.bottom - self.top) * (y1 - y0) for r in rows)

    def data_per_pixel(self):
        """The data lengths of one pixel along X and Y."""
        (x0, x1), (y0, y1) = self.x_limits, self.y_limits
        return (x1 - x0) / (self.right - self.left), (y1 - y0) / (self.bottom - self.top)


report = graph_picture.report


def run_checks(doc, checks):
    """The main of a check script: each of CHECKS (functions of the
    program and a folder answering their faults) run on the program named
    first on the command line, in the folder named second (kept) or a
    temporary one; the exit code of the faults' report, 2 with DOC printed
    when no program is named."""
    if len(sys.argv) < 2:
        print(doc)
        return 2
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2:
        folder = os.path.abspath(sys.argv[2])
        os.makedirs(folder, exist_ok=True)
        faults = [f for check in checks for f in check(program, folder)]
    else:
        with tempfile.TemporaryDirectory() as folder:
            faults = [f for check in checks for f in check(program, folder)]
    return report(faults)


def self_test(sample):
    """The finder against the drawing library's own report of where the
    axes' ends lie, on the sample graph with fixed axes 0..4 and 0..16."""
    faults = []
    with tempfile.TemporaryDirectory(prefix='display-picture-') as folder:
        result = subprocess.run([sample, '--case', 'points_line', folder], capture_output=True, text=True)
        if result.returncode != 0:
            return report(['sample: exit %d\n%s%s' % (result.returncode, result.stdout, result.stderr)])
        picture = graph_picture.render(os.path.join(folder, 'points_line.PS'), os.path.join(folder, 'p.png'))
        numbers = {m.group(1): [float(v) for v in m.group(2).split()]
                   for m in re.finditer(r'^(PAGE|DEVICE|AXES) (.*)$', result.stdout, re.M)}
        axes = Axes(picture, (0.0, 4.0), (0.0, 16.0))
        # The reported page ends of the axes, through the device viewport
        # framed by the outermost lines, give the expected pixels.
        ink = axes.ink
        rows, cols = ink.sum(axis=1), ink.sum(axis=0)
        full_rows = np.flatnonzero(rows >= 0.9 * rows.max())
        full_cols = np.flatnonzero(cols >= 0.9 * cols.max())
        top, bottom, left, right = full_rows.min(), full_rows.max(), full_cols.min(), full_cols.max()
        d0, d1, e0, e1 = numbers['DEVICE']
        p0, p1, q0, q1 = numbers['PAGE']

        def expected(nx, ny):
            return (bottom - (ny - e0) / (e1 - e0) * (bottom - top), left + (nx - d0) / (d1 - d0) * (right - left))

        for (x, y, nx, ny) in [(0, 0, p0, q0), (4, 0, p1, q0), (0, 16, p0, q1)]:
            got = axes.pixel(x, y)
            want = expected(nx, ny)
            if abs(got[0] - want[0]) > 2 or abs(got[1] - want[1]) > 2:
                faults.append('axis end (%g, %g) found at %s, reported at (%.1f, %.1f)' % (x, y, got, *want))
        # The parabola through the map: ink at (2, 4) and (3, 9), none at
        # (3, 14), where no curve goes.
        for (x, y) in [(2, 4), (3, 9)]:
            if not axes.inked(x, y):
                faults.append('no parabola at (%g, %g)' % (x, y))
        if not axes.blank(3, 14):
            faults.append('ink at (3, 14)')
        rows_at_2 = axes.curve_rows(2.5)
        if not rows_at_2 or abs(rows_at_2[0] - 6.25) > 2 * axes.data_per_pixel()[1] + 0.1:
            faults.append('the parabola at x = 2.5 read as %s, not 6.25' % rows_at_2[:3])
    return report(faults)


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--self-test':
        sys.exit(self_test(sys.argv[2]))
    print('usage: display_picture.py --self-test PICTOR_SAMPLE')
    sys.exit(2)
