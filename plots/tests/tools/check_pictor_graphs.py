"""Graphs drawn by the drawing library, checked by content.

Each case of kestra-pictor-sample (its descriptions say what they draw) is
drawn onto a PostScript plot file as the display frame draws it, rendered by
Ghostscript and turned upright by graph_picture.py of the graph library. The
program reports the device viewport (DEVICE, normalised device coordinates,
framed by the drawing's label band), where the axes' ends lie (PAGE) and the
data limits of the axes (AXES). The check finds the frame in the picture
(the outermost full-length lines), maps device coordinates to pixels by it,
finds both axis lines inked where reported, then looks for the curves where
the data put them and for blank paper where they must not be.

  check_pictor_graphs.py PROGRAM [KEEP_FOLDER]
"""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'graphs', 'tests',
                                'tools'))
import graph_picture  # noqa: E402
import numpy as np  # noqa: E402

TOL = 4  # pixels around a point


class Frame:
    """The data-to-device map of a drawn graph, from the program's report."""

    def __init__(self, out):
        self.status = None
        for line in out.splitlines():
            words = line.split()
            if words[:2] == ['DWDGRA', 'status']:
                self.status = int(words[2])
            elif words[:1] == ['PAGE']:
                self.page = [float(w) for w in words[1:]]
            elif words[:1] == ['AXES']:
                self.axes = [float(w) for w in words[1:]]
            elif words[:1] == ['DEVICE']:
                self.device = [float(w) for w in words[1:]]

    def calibrate(self, picture):
        """Finds the frame: the outermost rows and columns inked over most
        of the picture's ink extent."""
        self.ink = np.any(picture.image < 200, axis=-1)
        rows = self.ink.sum(axis=1)
        cols = self.ink.sum(axis=0)
        full_rows = np.nonzero(rows >= 0.9 * rows.max())[0]
        full_cols = np.nonzero(cols >= 0.9 * cols.max())[0]
        self.top, self.bottom = full_rows.min(), full_rows.max()
        self.left, self.right = full_cols.min(), full_cols.max()

    def pixel(self, x, y):
        """Data point (x, y) -> (row, column)."""
        px0, px1, py0, py1 = self.page
        x0, x1, y0, y1 = self.axes
        nx = px0 + (x - x0) * (px1 - px0) / (x1 - x0)
        ny = py0 + (y - y0) * (py1 - py0) / (y1 - y0)
        d0, d1, e0, e1 = self.device
        column = self.left + (nx - d0) / (d1 - d0) * (self.right - self.left)
        row = self.bottom - (ny - e0) / (e1 - e0) * (self.bottom - self.top)
        return int(round(row)), int(round(column))

    def box(self, x, y, tol):
        r, c = self.pixel(x, y)
        return self.ink[max(r - tol, 0):r + tol + 1, max(c - tol, 0):c + tol + 1]


def draw(program, case, folder):
    result = subprocess.run([program, '--case', case, folder], capture_output=True, text=True)
    if result.returncode != 0 or 'Plot file closed' not in result.stdout:
        raise RuntimeError('%s: exit %d\n%s%s' % (case, result.returncode, result.stdout, result.stderr))
    picture = graph_picture.render(os.path.join(folder, case + '.PS'), os.path.join(folder, case + '.png'))
    frame = Frame(result.stdout)
    frame.calibrate(picture)
    return frame, picture


def inked(picture, frame, x, y, tol=TOL):
    return bool(frame.box(x, y, tol).any())


def blank(picture, frame, x, y, tol=TOL):
    return not frame.box(x, y, tol).any()


def check_axes(faults, case, picture, frame):
    """Both axis lines inked along their whole length, where reported."""
    if frame.status != 0:
        faults.append('%s: DWDGRA status %s' % (case, frame.status))
        return False
    x0, x1, y0, y1 = frame.axes
    for t in [0.05 * i for i in range(1, 20)]:
        for (x, y, name) in [(x0 + t * (x1 - x0), y0, 'x'), (x0, y0 + t * (y1 - y0), 'y')]:
            if not inked(picture, frame, x, y, 1):
                faults.append('%s: no %s axis at data (%g, %g)' % (case, name, x, y))
                return False
    return True


def check_points_line(faults, picture, frame):
    if not check_axes(faults, 'points_line', picture, frame):
        return
    for x in [0.25 + 0.25 * i for i in range(15)]:
        if not inked(picture, frame, x, x * x):
            faults.append('points_line: the parabola misses (%g, %g)' % (x, x * x))
    for (x, y) in [(1, 12), (2, 8), (3, 4)]:
        if not inked(picture, frame, x, y):
            faults.append('points_line: no marker at (%g, %g)' % (x, y))
    # Nothing between the three points (drawn without a line) nor far off the
    # parabola.
    for (x, y) in [(1.5, 10), (2.5, 1.5), (3, 14), (0.5, 8)]:
        if not blank(picture, frame, x, y):
            faults.append('points_line: ink at (%g, %g), where no curve goes' % (x, y))
    # The parabola's 41 points get five markers, at points 4, 12, 20, 28 and
    # 36 (x = 0.3, 1.1, 1.9, 2.7, 3.5): a marker's ink reaches beside the
    # line there and not halfway between.
    def marks(x):
        r, c = frame.pixel(x, x * x)
        return frame.ink[r - 8:r + 9, c - 8:c + 9].sum()
    bare = max(marks(x) for x in [0.7, 1.5, 2.3, 3.1])
    for x in [0.3, 1.1, 1.9, 2.7, 3.5]:
        if marks(x) < bare + 10:
            faults.append('points_line: no marker on the parabola at x = %g' % x)


def check_histogram(faults, picture, frame):
    if not check_axes(faults, 'histogram', picture, frame):
        return
    # Bars over 0.5..1.5, 1.5..3 and 3..5.
    for (x, top) in [(1, 2), (2.25, 5), (4, 3)]:
        if not inked(picture, frame, x, top):
            faults.append('histogram: no top of the bar at x = %g, height %g' % (x, top))
        for y in [top / 2.0, top + 0.5]:
            if not blank(picture, frame, x, y):
                faults.append('histogram: ink inside or above the hollow bar at (%g, %g)' % (x, y))
    for edge in [0.5, 1.5, 3, 5]:
        if not inked(picture, frame, edge, 1):
            faults.append('histogram: no bar edge at x = %g' % edge)
    for x in [0.25, 5.25]:
        if not blank(picture, frame, x, 1):
            faults.append('histogram: ink beside the bars at x = %g' % x)


def check_equal_limits(faults, picture, frame):
    if frame.axes[:2] != [1.5, 4.5]:
        faults.append('equal_limits: X axis %s, not widened to 1.5..4.5' % frame.axes[:2])
        return
    if not check_axes(faults, 'equal_limits', picture, frame):
        return
    for y in [1, 2]:
        if not inked(picture, frame, 3, y):
            faults.append('equal_limits: no marker at (3, %g)' % y)


def check_log_axis(faults, picture, frame):
    if frame.axes[2:] != [0, 3]:
        faults.append('log_axis: Y axis %s, not the decades 0..3' % frame.axes[2:])
        return
    if not check_axes(faults, 'log_axis', picture, frame):
        return
    # On decades y = 10^x is the straight line from (0, 0) to (3, 3).
    for x in [0.2 + 0.2 * i for i in range(14)]:
        if not inked(picture, frame, x, x):
            faults.append('log_axis: the line misses decade %g at x = %g' % (x, x))
        if x < 2.5 and not blank(picture, frame, x, x + 0.4):
            faults.append('log_axis: ink above the line at x = %g' % x)


def check_contour(faults, picture, frame):
    if not check_axes(faults, 'contour', picture, frame):
        return
    # Levels 0.2 .. 0.8 of x^2 + y^2 are circles of radius sqrt(level); the
    # matrix is resampled bilinearly, so a line may stand off its circle by a
    # little. Checked on the diagonals, away from the labels.
    for level in [0.2, 0.4, 0.6, 0.8]:
        r = math.sqrt(level)
        for angle in [45, 135, 225, 315]:
            a = math.radians(angle)
            if not inked(picture, frame, r * math.cos(a), r * math.sin(a), 8):
                faults.append('contour: level %g misses the circle at %d degrees' % (level, angle))
    if not blank(picture, frame, 0, 0, 20):
        faults.append('contour: ink at the centre, below every level')


def check_pie(faults, picture, frame):
    """One pie of 1 and 3 starting at 0 degrees: the radii at 0 and 90 degrees
    (a quarter for the first segment) and none at 180 or 270."""
    if frame.status != 0:
        faults.append('pie: DWDGRA status %s' % frame.status)
        return
    ink = frame.ink[frame.top + 30:frame.bottom - 5, frame.left + 5:frame.right - 5]
    best = (0, 0, 0)
    for r, row in enumerate(ink):
        run = start = 0
        for c, v in enumerate(row):
            if v:
                if run == 0:
                    start = c
                run += 1
                if run > best[0]:
                    best = (run, r, start)
            else:
                run = 0
    radius, rc, cc = best
    if radius < 100:
        faults.append('pie: no radius found')
        return
    up = ink[rc - radius + 3:rc + 1, cc - 1:cc + 2].any(axis=1).mean()
    if up < 0.95:
        faults.append('pie: no radius at 90 degrees (%.2f inked)' % up)
    if ink[rc - 2:rc + 3, cc - radius + 6:cc - 5].any() or ink[rc + 5:rc + radius - 6, cc - 2:cc + 3].any():
        faults.append('pie: a radius at 180 or 270 degrees')
    if not ink[rc - 3:rc + 4, cc - radius - 3:cc - radius + 4].any():
        faults.append('pie: no circle at 180 degrees')


def check_surface(faults, picture, frame):
    if frame.status != 0:
        faults.append('surface: DWDGRA status %s' % frame.status)
    elif frame.ink[frame.top:frame.bottom, frame.left:frame.right].mean() < 0.015:
        faults.append('surface: hardly anything drawn')


CASES = [('points_line', check_points_line), ('histogram', check_histogram), ('equal_limits', check_equal_limits),
         ('log_axis', check_log_axis),
         ('contour', check_contour), ('pie', check_pie), ('surface', check_surface)]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    faults = []
    with tempfile.TemporaryDirectory(prefix='pictor_graphs') as scratch:
        folder = keep or scratch
        os.makedirs(folder, exist_ok=True)
        for case, check in CASES:
            try:
                frame, picture = draw(program, case, folder)
            except RuntimeError as error:
                faults.append(str(error))
                continue
            check(faults, picture, frame)
    for fault in faults:
        print(fault)
    print('%d cases, %d faults' % (len(CASES), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
