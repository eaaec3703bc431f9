#!/usr/bin/python3
"""Surfaces drawn with hidden lines as a user's program draws them (the
sample program's surface cases onto the PostScript device), rendered by
Ghostscript and checked by content.

  check_surface.py SAMPLE_PROGRAM [KEEP_FOLDER]

Each case is known here from its description in samples/surface_peak.cpp.
The 3-D plot transformation, the eye and the visibility of points along the
surface lines (sight lines cast over the bilinear surface) are worked out
by make_surface_references.py with NumPy, not taken from the program.

1. surface_peak, surface_perspective: every point of a surface line (and of
   the two straight lines) that is visible is inked in the picture; every
   inked pixel lies near a point that is visible (or too near a change to
   decide), so that no hidden part is drawn; nothing lies outside the
   projected box.
2. surface_hole: the surface drawn inside the projected box, ink on the
   lower drawing limit inside the block of missing values.
3. surface_degenerate: the program ends normally after a warning (error 11,
   severity 2, routine 700, argument 4) and the page stays blank.
"""
import math
import os
import sys

import numpy as np
from matplotlib.path import Path
from scipy import ndimage
from scipy.spatial import ConvexHull

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), 'surface'))
from graph_picture import render, run_case, run_checks  # noqa: E402
import make_surface_references as ref  # noqa: E402

LOWER, UPPER = [-1.0, -1.0, 0.0], [1.0, 1.0, 1.0]  # z: nice limits of 0 .. 0.986
PAGE = ([0.15] * 3, [0.85] * 3)
STEP = 2.0 / (ref.NX - 1)


def project(T, points):
    p = np.column_stack([np.asarray(points, dtype=float), np.ones(len(points))])
    q = (T @ p.T).T
    return q[:, 0] / q[:, 3], q[:, 1] / q[:, 3]


def ink_outside_box(picture, T):
    """Inked pixels outside the projected box (grown by a few pixels for the
    width of the lines)."""
    ink = np.any(picture.image < 200, axis=-1)
    rows, cols = np.nonzero(ink)
    if len(rows) == 0:
        return 0
    corners = [(x, y, z) for x in (LOWER[0], UPPER[0]) for y in (LOWER[1], UPPER[1]) for z in (LOWER[2], UPPER[2])]
    px, py = project(T, corners)
    pixels = np.array([picture.pixel(x, y) for x, y in zip(px, py)], dtype=float)
    hull = pixels[ConvexHull(pixels).vertices]
    centre = hull.mean(axis=0)
    grown = Path(np.vstack([centre + (hull - centre) * 1.02, centre + (hull[:1] - centre) * 1.02]))
    inside = grown.contains_points(np.column_stack([rows, cols]))
    return int((~inside).sum())


def check_view(faults, picture, case, angles, lines):
    _, T, _, _ = ref.view_matrices(angles, [None] * 3, LOWER, UPPER, *PAGE)
    points = ref.grid_line_points(8) + (ref.line_points() if lines else [])
    codes = ref.classify(points, ref.eye_of(*angles, (0.0, 0.0, 0.5)))
    px, py = project(T, points)
    m = 0.003  # a little over two pixels
    missing = 0
    allowed = np.zeros(picture.image.shape[:2], dtype=bool)
    pixels = [picture.pixel(qx, qy) for qx, qy in zip(px, py)]

    def allow(r, k):
        if 0 <= r < allowed.shape[0] and 0 <= k < allowed.shape[1]:
            allowed[r, k] = True

    for n, c in enumerate(codes):
        if c == 0:
            continue
        allow(*pixels[n])
        # On to the next point of the same line when it is not hidden either.
        if n + 1 < len(points) and codes[n + 1] != 0 and math.dist(points[n][:2], points[n + 1][:2]) < 0.5 * STEP:
            (r0, k0), (r1, k1) = pixels[n], pixels[n + 1]
            steps = max(abs(r1 - r0), abs(k1 - k0), 1)
            for t in range(steps + 1):
                allow(int(round(r0 + (r1 - r0) * t / steps)), int(round(k0 + (k1 - k0) * t / steps)))
    for (x, y, _), c, qx, qy in zip(points, codes, px, py):
        # Seen from underneath through the open edge of the grid, a point's
        # step is drawn by the codes of its ends (the end on the edge has 1).
        edge = abs(x) > 1.0 - STEP or abs(y) > 1.0 - STEP
        if c in (1, 2) and not (c == 2 and edge) and not picture.inked_box(qx - m, qy - m, qx + m, qy + m):
            missing += 1
    decided = sum(1 for c in codes if c >= 0)
    hidden = sum(1 for c in codes if c == 0)
    if hidden < 0.2 * decided:
        faults.append('%s: only %d of %d points hidden: not the view described' % (case, hidden, decided))
    if missing:
        faults.append('%s: %d visible points without ink' % (case, missing))
    ink = np.any(picture.image < 200, axis=-1)
    stray = ink & ~ndimage.binary_dilation(allowed, iterations=4)
    if os.environ.get('SURFACE_DEBUG'):
        import matplotlib.image
        debug = picture.image.copy().astype(np.uint8)
        debug[allowed] = [0, 200, 0]
        debug[stray] = [255, 0, 0]
        matplotlib.image.imsave(picture.png + '.debug.png', debug)
    if stray.sum() > 0:
        rows, cols = np.nonzero(stray)
        faults.append('%s: %d inked pixels away from every visible point (first at row %d, column %d)'
                      % (case, stray.sum(), rows[0], cols[0]))
    outside = ink_outside_box(picture, T)
    if outside:
        faults.append('%s: %d inked pixels outside the projected box' % (case, outside))


def check_peak(faults, picture):
    check_view(faults, picture, 'surface_peak', (20.0, 20.0, 0.0), False)


def check_perspective(faults, picture):
    check_view(faults, picture, 'surface_perspective', (20.0, 20.0, 0.25), True)


def check_hole(faults, picture):
    _, T, _, _ = ref.view_matrices(None, [None] * 3, LOWER, UPPER, *PAGE)
    if ink_outside_box(picture, T):
        faults.append('surface_hole: ink outside the projected box')
    # The block of missing values: rows 16..19 (x from 0.25 to 0.5), columns
    # 8..11 (y from -0.417 to -0.167). Its lines run on the floor (z = 0)
    # inside it; the middle of the block's floor is seen from above.
    x, y = 0.375, -0.29
    qx, qy = project(T, [(x, y, 0.0)])
    m = 0.012
    if not picture.inked_box(qx[0] - m, qy[0] - m, qx[0] + m, qy[0] + m):
        faults.append('surface_hole: no line on the floor of the block of missing values')
    if picture.ink_fraction(0.15, 0.15, 0.85, 0.85) < 0.01:
        faults.append('surface_hole: hardly any surface drawn')


def check_degenerate(faults, program, folder):
    ps = os.path.join(folder, 'surface_degenerate.ps')
    result = run_case(program, 'surface_degenerate', ps)
    out = result.stdout + result.stderr
    if result.returncode != 0 or 'Plot file closed' not in result.stdout:
        faults.append('surface_degenerate: exit %d\n%s' % (result.returncode, out))
        return
    for line in ('GRIP ERROR            11', 'SEVERITY               2', 'ROUTINE NO.          700',
                 'ARGUMENT NO.           4'):
        if line not in out:
            faults.append('surface_degenerate: no "%s" in the warning:\n%s' % (line, out))
    picture = render(ps, os.path.join(folder, 'surface_degenerate.png'))
    if not picture.blank_box(0.0, 0.0, 1.0, 1.0):
        faults.append('surface_degenerate: ink on the page')


CASES = [('surface_peak', check_peak), ('surface_perspective', check_perspective), ('surface_hole', check_hole)]


def main():
    return run_checks('graph-surface-', CASES, __doc__, check_degenerate)


if __name__ == '__main__':
    sys.exit(main())
