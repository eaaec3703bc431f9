#!/usr/bin/python3
"""A surface with the grids of its box walls and its 3-D axes drawn as a
user's program draws them (the sample program's surface3d cases onto the
PostScript device), rendered by Ghostscript and checked by content.

  check_surface3d.py SAMPLE_PROGRAM [KEEP_FOLDER]

The cases are known here from their description in
samples/surface3d_axes.cpp. The 3-D plot transformation comes from the NumPy
view of make_surface_references.py, the edges and planes of the axes from
the decision tables of make_axis3_references.py, the visibility of the wall
lines from sight lines cast here over the bilinear surface; nothing is taken
from the program.

Each case adds to the one before, so what a case adds is the ink of its
picture that the picture before has not (grown by a pixel):
1. surface3d_walls over surface3d_plain: every point of a grid line on a
   back wall whose sight line passes above the surface is inked, no point
   whose sight line meets the surface gets new ink; every point of a grid
   line on a front wall below the surface's edge is inked, none above it
   gets new ink.
2. surface3d_axes over surface3d_walls: each axis line inked along the edge
   the tables choose; a tick at every step pointing out of the box in the
   plane the tables choose; label ink beyond every tick; nothing new inside
   the projected box away from its edges.
3. surface3d_scattered, surface3d_irregular: the upper outline of the
   surface, column by column, where the matrix worked out here puts it
   (PTSMAT by the weighting of make_matrix_references.py, IRRMAT by SciPy's
   RegularGridInterpolator), a missing grid point dropping to the floor.
4. surface3d_oneline: the program ends normally after PLOMA3's warning
   (error 11, severity 2, routine 700, argument 4) and the page is blank.
"""
import math
import os
import sys

import numpy as np
from matplotlib.path import Path
from scipy import ndimage
from scipy.spatial import ConvexHull, cKDTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), 'surface'))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), 'matrices'))
from graph_picture import draw, render, run_case, run_checks  # noqa: E402
import make_axis3_references as axref  # noqa: E402
import make_matrix_references as matref  # noqa: E402
import make_surface_references as viewref  # noqa: E402
from scipy.interpolate import RegularGridInterpolator  # noqa: E402

LOWER, UPPER, STEP = [0.0, 0.0, 0.0], [4.0, 3.0, 1.0], [1.0, 1.0, 0.2]
BOX = np.array([LOWER, UPPER]).T
PAGE = ([0.15] * 3, [0.85] * 3)
ANGLES = (35.0, 25.0, 0.0)
NX, NY = 21, 16
GX = np.linspace(0.0, 4.0, NX)
GY = np.linspace(0.0, 3.0, NY)
TICK = 0.0125    # half the default character height
LABEL = 0.025    # labels stand beyond the tick and a quarter height
MARGIN = 0.01    # sight lines this near the surface are not judged


def surface(x, y):
    return 0.25 + 0.6 * np.exp(-((x - 2.0) ** 2 + (y - 1.5) ** 2) / 0.8)


ZGRID = surface(GX[:, None], GY[None, :]).astype(np.float32).astype(float)


def bilinear(px, py):
    fi = np.clip(px / (GX[1] - GX[0]), 0.0, NX - 1 - 1e-12)
    fj = np.clip(py / (GY[1] - GY[0]), 0.0, NY - 1 - 1e-12)
    i = np.minimum(np.floor(fi).astype(int), NX - 2)
    j = np.minimum(np.floor(fj).astype(int), NY - 2)
    u, v = fi - i, fj - j
    return ((1 - u) * (1 - v) * ZGRID[i, j] + u * (1 - v) * ZGRID[i + 1, j] + (1 - u) * v * ZGRID[i, j + 1] +
            u * v * ZGRID[i + 1, j + 1])


def view():
    _, T, eye, fit = viewref.view_matrices(ANGLES, [None] * 3, LOWER, UPPER, *PAGE)
    return T, np.array(eye[1:]), fit


def project(T, points):
    p = np.column_stack([np.asarray(points, dtype=float), np.ones(len(points))])
    q = (T @ p.T).T
    return np.column_stack([q[:, 0] / q[:, 3], q[:, 1] / q[:, 3]])


def clearance(p, d):
    """The least height of the sight line from p toward the eye (direction
    d) above the surface while it is over the grid, p itself included."""
    horizontal = math.hypot(d[0], d[1])
    t = np.linspace(0.0, 6.0 / horizontal, 1500)
    q = p[None, :] + t[:, None] * d[None, :]
    inside = (q[:, 0] >= -1e-9) & (q[:, 0] <= 4 + 1e-9) & (q[:, 1] >= -1e-9) & (q[:, 1] <= 3 + 1e-9)
    if not inside.all():
        q = q[:np.argmin(inside)]
    if len(q) == 0:
        return math.inf
    return float((q[:, 2] - bilinear(q[:, 0], q[:, 1])).min())


def wall_lines():
    """The grid lines of the walls: (wall, model start, model end); walls 1
    x = 0, 2 x = 4, 3 y = 0, 4 y = 3."""
    lines = []
    corners = {1: ((0, 0), (0, 3)), 2: ((4, 0), (4, 3)), 3: ((0, 0), (4, 0)), 4: ((0, 3), (4, 3))}
    for wall, (a, b) in corners.items():
        for z in np.arange(0.0, 1.0 + 1e-9, 0.2):
            lines.append((wall, (a[0], a[1], z), (b[0], b[1], z)))
        if wall in (1, 2):
            for y in range(4):
                lines.append((wall, (a[0], y, 0.0), (a[0], y, 1.0)))
        else:
            for x in range(5):
                lines.append((wall, (x, a[1], 0.0), (x, a[1], 1.0)))
    return lines


def inked_near(ink, picture, xy, radius=1):
    r, c = picture.pixel(*xy)
    window = ink[max(r - radius, 0):r + radius + 1, max(c - radius, 0):c + radius + 1]
    return bool(window.any())


def ink_of(picture):
    return np.any(picture.image < 200, axis=-1)


def new_ink(picture, before):
    """Ink of the picture that the picture before has not, a pixel around
    the old ink forgiven."""
    return ink_of(picture) & ~ndimage.binary_dilation(ink_of(before), iterations=1)


def check_walls(faults, plain, walls):
    T, d, _ = view()
    ink = ink_of(walls)
    added = new_ink(walls, plain)
    back = {1: d[0] > 0, 2: d[0] <= 0, 3: d[1] > 0, 4: d[1] <= 0}
    drawn_points, drawn_lines, quiet = [], [], []
    for n, (wall, a, b) in enumerate(wall_lines()):
        for u in np.linspace(0.02, 0.98, 60):
            p = np.array(a) + u * (np.array(b) - np.array(a))
            if back[wall]:
                c = clearance(p, d)
                if c > MARGIN:
                    drawn_points.append(p)
                    drawn_lines.append(n)
                elif c < -MARGIN:
                    quiet.append((n, p))
            else:
                edge = float(bilinear(np.array([p[0]]), np.array([p[1]]))[0])
                if p[2] < edge - MARGIN:
                    drawn_points.append(p)
                    drawn_lines.append(n)
                elif p[2] > edge + MARGIN:
                    quiet.append((n, p))
    pages = project(T, drawn_points)
    hits = [inked_near(ink, walls, xy) for xy in pages]
    if np.mean(hits) < 0.97:
        faults.append('surface3d_walls: %.3f of %d visible wall points inked' % (np.mean(hits), len(hits)))
    if np.mean([not inked_near(ink_of(plain), plain, xy) for xy in pages]) < 0.5:
        faults.append('surface3d_walls: the visible wall points lie mostly on the surface\'s own ink')
    # A wall point that must not be drawn may still lie a pixel or two from
    # a line that is drawn: those are not judged.
    tree = cKDTree(pages)
    near = 4.0 * walls.page_units(1.0)
    judged = 0
    wrong = 0
    for n, p in quiet:
        xy = project(T, [p])[0]
        if any(drawn_lines[k] != n for k in tree.query_ball_point(xy, near)):
            continue
        judged += 1
        wrong += inked_near(added, walls, xy)
    if judged < 200 or wrong > 0.03 * judged:
        faults.append('surface3d_walls: %d of %d hidden wall points have new ink' % (wrong, judged))


def axis_frame(axis, d):
    corner, r, reversed_, outward = axref.placement(axis, d, BOX)
    return np.array(corner), r, outward


def check_axes(faults, walls, axes):
    T, d, fit = view()
    ink = ink_of(axes)
    added = new_ink(axes, walls)
    for axis in (1, 2, 3):
        corner, r, outward = axis_frame(axis, d)
        k = axis - 1
        end = corner.copy()
        end[k] = UPPER[k]
        line = project(T, [corner + u * (end - corner) for u in np.linspace(0, 1, 120)])
        inked = np.mean([inked_near(ink, axes, xy) for xy in line])
        if inked < 0.97:
            faults.append('surface3d_axes: axis %d inked on %.2f of its edge %s..%s' % (axis, inked, corner, end))
        across = r[:, 1] * outward / fit  # model step of one page unit outward
        values = np.arange(LOWER[k], UPPER[k] + 1e-6, STEP[k])
        for v in values:
            at = corner.copy()
            at[k] = v
            tick = project(T, [at + 0.6 * TICK * across])[0]
            if not inked_near(added, axes, tick):
                faults.append('surface3d_axes: no tick of axis %d at %g' % (axis, v))
            label = project(T, [at + LABEL * across])[0]
            r0, c0 = axes.pixel(*label)
            box = added[max(r0 - 8, 0):r0 + 9, max(c0 - 8, 0):c0 + 9]
            if not box.any():
                faults.append('surface3d_axes: no label of axis %d at %g' % (axis, v))
    # Nothing new inside the projected box away from its outline.
    corners = [(x, y, z) for x in (LOWER[0], UPPER[0]) for y in (LOWER[1], UPPER[1]) for z in (LOWER[2], UPPER[2])]
    pixels = np.array([axes.pixel(*xy) for xy in project(T, corners)], dtype=float)
    hull = Path(pixels[ConvexHull(pixels).vertices])
    rows, cols = np.nonzero(added)
    inside = hull.contains_points(np.column_stack([rows, cols]), radius=-8.0)
    if inside.sum() > 20:
        faults.append('surface3d_axes: %d pixels of the axes inside the box' % inside.sum())


def f32(values):
    return np.asarray(values, dtype=np.float32).astype(float)


def radical_inverse(k, base):
    result, scale = 0.0, 1.0 / base
    while k > 0:
        result += (k % base) * scale
        k //= base
        scale /= base
    return result


def scattered_matrix():
    """PTSMAT's 24 x 24 matrix of f at the 150 Halton points."""
    px = f32([4.0 * radical_inverse(k, 2) for k in range(1, 151)])
    py = f32([3.0 * radical_inverse(k, 3) for k in range(1, 151)])
    pz = f32(surface(px, py))
    return matref.ptsmat_reference(px, py, pz, 24, 24, 0.0, 4.0, 0.0, 3.0)


def irregular_matrix():
    """IRRMAT's 18 x 14 matrix of f on the irregular grid."""
    x = f32([0, 0.3, 0.9, 1.6, 2, 2.5, 3.1, 3.6, 4])
    y = f32([0, 0.5, 1.2, 1.5, 1.9, 2.6, 3])
    z = f32(surface(x[:, None], y[None, :]))
    rgi = RegularGridInterpolator((x, y), z, method="linear", bounds_error=False, fill_value=None)
    gx, gy = np.linspace(0, 4, 18), np.linspace(0, 3, 14)
    return rgi(np.stack(np.meshgrid(gx, gy, indexing="ij"), axis=-1))


def surface_segments(m):
    """The steps of the surface lines of matrix m[i, j] over the box's
    floor, as pairs of model points; an undefined value is drawn at the
    floor, with the drop to it."""
    mx, my = m.shape
    gx, gy = np.linspace(0, 4, mx), np.linspace(0, 3, my)
    z = np.where(m < 1e29, m, 0.0)
    segments = []
    for i in range(mx):
        for j in range(my):
            if m[i, j] >= 1e29:
                segments.append(((gx[i], gy[j], 0.0), (gx[i], gy[j], 0.0)))
            if i + 1 < mx:
                segments.append(((gx[i], gy[j], z[i, j]), (gx[i + 1], gy[j], z[i + 1, j])))
            if j + 1 < my:
                segments.append(((gx[i], gy[j], z[i, j]), (gx[i], gy[j + 1], z[i, j + 1])))
    return segments


def check_outline(faults, case, picture, m):
    """The topmost ink of every pixel column against the topmost point of
    the projected surface lines (a parallel projection keeps them
    straight), column by column."""
    T, _, _ = view()
    segments = surface_segments(m)
    a = np.array([picture.pixel(*xy) for xy in project(T, [s[0] for s in segments])], dtype=float)
    b = np.array([picture.pixel(*xy) for xy in project(T, [s[1] for s in segments])], dtype=float)
    top = {}
    for (r0, c0), (r1, c1) in zip(a, b):
        lo, hi = int(min(c0, c1)), int(max(c0, c1))
        for c in range(lo, hi + 1):
            r = r0 if c1 == c0 else r0 + (r1 - r0) * (c - c0) / (c1 - c0)
            top[c] = min(r, top.get(c, r))
    ink = ink_of(picture)
    columns = sorted(top)[4:-4]
    wrong = []
    for c in columns:
        rows = np.nonzero(ink[:, c])[0]
        if len(rows) == 0 or abs(rows[0] - top[c]) > 2:
            wrong.append(c)
    if len(columns) < 300 or len(wrong) > 0.03 * len(columns):
        faults.append('%s: the outline is off in %d of %d columns' % (case, len(wrong), len(columns)))


def check_oneline(faults, program, folder):
    ps = os.path.join(folder, 'surface3d_oneline.ps')
    result = run_case(program, 'surface3d_oneline', ps)
    words = ' '.join(result.stdout.split())
    if result.returncode != 0 or 'Plot file closed' not in result.stdout:
        faults.append('surface3d_oneline: exit %d\n%s%s' % (result.returncode, result.stdout, result.stderr))
        return
    for expected in ('GRIP ERROR 11', 'SEVERITY 2', 'ROUTINE NO. 700', 'ARGUMENT NO. 4'):
        if expected not in words:
            faults.append('surface3d_oneline: no "%s" in its warning' % expected)
    picture = render(ps, os.path.join(folder, 'surface3d_oneline.png'))
    if ink_of(picture).any():
        faults.append('surface3d_oneline: the page is not blank')


def check_walls_and_axes(faults, program, folder):
    """The three pictures of one surface, compared with each other, and the
    one-line surface's warning."""
    try:
        plain, walls, axes = (draw(program, case, folder)
                              for case in ('surface3d_plain', 'surface3d_walls', 'surface3d_axes'))
    except RuntimeError as error:
        faults.append(str(error))
    else:
        check_walls(faults, plain, walls)
        check_axes(faults, walls, axes)
    check_oneline(faults, program, folder)


CASES = [(case, lambda faults, picture, case=case, matrix=matrix: check_outline(faults, case, picture, matrix()))
         for case, matrix in (('surface3d_scattered', scattered_matrix), ('surface3d_irregular', irregular_matrix))]


def main():
    return run_checks('graph-surface3d-', CASES, __doc__, check_walls_and_axes)


if __name__ == '__main__':
    sys.exit(main())
