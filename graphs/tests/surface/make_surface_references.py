#!/usr/bin/env python3
"""Reference tables for the tests of the surface library's view and hidden lines.

Writes, into data/ beside this script, C++ table rows computed independently
of the library:
  surface_view_references.inc        the view matrix V, the 3-D plot
      transformation T, the eye vector and the fit scale for views set by
      angles (perspective and parallel), the default view and given axis
      scales, built with NumPy from a camera basis (cross products), a
      rotation of -90 degrees about x, translations and scalings, and the fit
      of the projected box into the page box;
  surface_visibility_references.inc  a peak in front of a ridge on a 25 x 25
      grid, sample points along its grid lines and along two straight lines
      through the box, each classified by casting the sight line from the
      point toward the eye over the bilinear surface in fine steps (double
      precision): hidden where the sight line passes clearly above and
      clearly below the surface, visible from above or from below where it
      never crosses it; points near a change are marked undecided.

With --check the tables are computed again and compared with the files kept
in the repository (text exactly, numbers to a relative 1e-9), so that CTest notices a table
that no longer matches its oracle.
"""
import math
import pathlib
import sys

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data"


def fmt_f(x):
    return repr(np.float32(x).item()) + "F"


def fmt_d(x):
    return "%.17g" % x


def column_major(m):
    return [m[i, j] for j in range(4) for i in range(4)]


# --- the view -------------------------------------------------------------


def camera(v, perspective):
    """Projection looking along v toward the origin: depth axis v/|v|, the
    horizontal axis perpendicular to v and to the up axis (0, 1, 0), the third
    completing a right-handed frame; a perspective puts the eye at v."""
    v = np.asarray(v, dtype=float)
    d = np.linalg.norm(v)
    n = v / d
    right = np.cross([0.0, 1.0, 0.0], n)
    right /= np.linalg.norm(right)
    up = np.cross(n, right)
    m = np.eye(4)
    m[0, :3], m[1, :3], m[2, :3] = right, up, n
    if perspective:
        m[3, :3] = -v / (d * d)
    return m


def translation(t):
    m = np.eye(4)
    m[:3, 3] = t
    return m


def scaling(s):
    return np.diag([s[0], s[1], s[2], 1.0])


# Model (x, y, z), z up, to the package's axes (x, z, -y), y up.
TURN = np.array([[1.0, 0, 0, 0], [0, 0, 1.0, 0], [0, -1.0, 0, 0], [0, 0, 0, 1.0]])


def view_matrices(angles, scales, lower, upper, page_lo, page_hi):
    """V, T, the eye (w, x, y, z) and the fit scale of a view: angles None for
    the default view, else (a1, a2 degrees, f); scales None where not given."""
    s = [x if x is not None else 1.0 for x in scales]
    if angles is None:
        a, b, c = 1.0, -1.0, 1.0
        v = [a * s[0], c * s[2], -b * s[1]]
        perspective = False
    else:
        a1, a2, f = angles
        r1, r2 = math.radians(a1), math.radians(a2)
        d = f if f > 0 else 0.001
        v = [math.sin(r1) * math.cos(r2) / d, math.sin(r2) / d, math.cos(r1) * math.cos(r2) / d]
        perspective = f != 0
    centre = (np.array(lower) + np.array(upper)) / 2.0
    V = camera(v, perspective) @ translation(-(TURN[:3, :3] @ (np.array(s) * centre))) @ TURN @ scaling(s)
    eye = np.linalg.inv(V) @ np.array([0.0, 0.0, 1.0, 0.0])
    eye = np.array([eye[3], eye[0], eye[1], eye[2]]) / (1.0 + eye[3])
    corners = np.array([[x, y, z, 1.0] for x in (lower[0], upper[0]) for y in (lower[1], upper[1])
                        for z in (lower[2], upper[2])])
    projected = (V @ corners.T).T
    projected = projected[:, :3] / projected[:, 3:4]
    lo, hi = projected.min(axis=0), projected.max(axis=0)
    page_lo, page_hi = np.array(page_lo), np.array(page_hi)
    fit = min(1.0e30, *((page_hi - page_lo) / (hi - lo)))
    T = translation((page_lo + page_hi) / 2.0) @ scaling([fit] * 3) @ translation(-(lo + hi) / 2.0) @ V
    return V, T, eye, fit


def view_case(name, angles, scales, lower, upper, page_lo, page_hi):
    given = [s is not None for s in scales]
    mode = 2 if angles is None else (3 if angles[2] != 0 else 4)
    V, T, eye, fit = view_matrices(angles, scales, lower, upper, page_lo, page_hi)
    angle_text = "false, 0.0F, 0.0F, 0.0F" if angles is None else \
        "true, " + ", ".join(fmt_f(x) for x in angles)
    scale_text = ", ".join(fmt_f(x) if x is not None else "0.0F" for x in scales)
    given_text = ", ".join("true" if g else "false" for g in given)
    return ('{"%s", %s, {%s}, {%s}, {%s}, {%s}, {%s}, {%s}, %d, {%s}, {%s}, {%s}, %s},\n' % (
        name, angle_text, scale_text, given_text,
        ", ".join(fmt_f(x) for x in lower), ", ".join(fmt_f(x) for x in upper),
        ", ".join(fmt_f(x) for x in page_lo), ", ".join(fmt_f(x) for x in page_hi), mode,
        ", ".join(fmt_d(x) for x in column_major(V)), ", ".join(fmt_d(x) for x in column_major(T)),
        ", ".join(fmt_d(x) for x in eye), fmt_d(fit)))


def view_table():
    box = ([-2.0, 0.0, 1.0], [3.0, 4.0, 6.0])
    page = ([0.15, 0.15, 0.15], [0.85, 0.85, 0.85])
    rows = [
        view_case("default view", None, [None, None, None], *box, *page),
        view_case("perspective 50 40", (50.0, 40.0, 0.05), [None, None, None], *box, *page),
        view_case("parallel 50 40", (50.0, 40.0, 0.0), [None, None, None], *box, *page),
        view_case("parallel from below", (-30.0, -25.0, 0.0), [None, None, None], *box, *page),
        view_case("perspective scaled", (120.0, 15.0, 0.1), [1.0, 0.5, 2.0], *box, *page),
        view_case("default view scaled z", None, [None, None, 2.0], *box, *page),
        view_case("wide page", (200.0, 60.0, 0.0), [None, None, None], [0.0, 0.0, -1.0], [10.0, 1.0, 1.0],
                  [0.1, 0.2, 0.0], [0.9, 0.6, 1.0]),
    ]
    return "".join(rows)


# --- hidden lines -----------------------------------------------------------

NX = NY = 25
X = np.linspace(-1.0, 1.0, NX)
Y = np.linspace(-1.0, 1.0, NY)
DX = X[1] - X[0]
DY = Y[1] - Y[0]


def surface_values():
    gx, gy = np.meshgrid(X, Y, indexing="ij")
    z = np.exp(-(gx ** 2 + (gy + 0.45) ** 2) / 0.08) + 0.9 * np.exp(-(gy - 0.4) ** 2 / 0.02)
    return z.astype(np.float32).astype(float)  # z[i, j], i along x


Z = surface_values()


def bilinear(px, py):
    fi = np.clip((px - X[0]) / DX, 0.0, NX - 1 - 1e-12)
    fj = np.clip((py - Y[0]) / DY, 0.0, NY - 1 - 1e-12)
    i = np.minimum(np.floor(fi).astype(int), NX - 2)
    j = np.minimum(np.floor(fj).astype(int), NY - 2)
    u, v = fi - i, fj - j
    return ((1 - u) * (1 - v) * Z[i, j] + u * (1 - v) * Z[i + 1, j] + (1 - u) * v * Z[i, j + 1] +
            u * v * Z[i + 1, j + 1])


def classify(points, eye):
    """Code per point: 0 hidden, 1 visible from above, 2 from below, -1
    undecided. eye = (w, x, y, z): w 0 a direction, else a point."""
    w, e = eye[0], np.array(eye[1:])
    codes = []
    strong, weak = 0.02, 1.0e-5
    for p in points:
        p = np.array(p)
        d = e - w * p
        horizontal = math.hypot(d[0], d[1])
        step = min(DX, DY) / 40.0 / max(horizontal, 1e-12)
        t_end = 8.0 / max(horizontal, 1e-12)
        if w != 0.0:
            t_end = min(t_end, 1.0 / w)  # the eye itself
        t = np.arange(step, t_end, step)
        q = p[None, :] + t[:, None] * d[None, :]
        inside = (q[:, 0] >= X[0]) & (q[:, 0] <= X[-1]) & (q[:, 1] >= Y[0]) & (q[:, 1] <= Y[-1])
        # The sight line stops mattering where it leaves the grid.
        if not inside.all():
            first_out = np.argmin(inside)
            q = q[:first_out]
        if len(q) == 0:
            codes.append(1 if p[2] >= bilinear(np.array([p[0]]), np.array([p[1]]))[0] - weak else 2)
            continue
        s = q[:, 2] - bilinear(q[:, 0], q[:, 1])
        if s.max() > strong and s.min() < -strong:
            codes.append(0)
        elif s.min() >= -weak and s.max() > weak:
            codes.append(1)
        elif s.max() <= weak and s.min() < -weak:
            codes.append(2)
        else:
            codes.append(-1)
    return codes


def grid_line_points(per_step=4):
    """Points along the surface lines, per_step per grid step, between grid
    points."""
    points = []
    fractions = [(m + 0.5) / per_step for m in range(per_step)]
    for j in range(NY):
        for i in range(NX - 1):
            for u in fractions:
                points.append((X[i] + u * DX, Y[j], Z[i, j] + u * (Z[i + 1, j] - Z[i, j])))
    for i in range(NX):
        for j in range(NY - 1):
            for u in fractions:
                points.append((X[i], Y[j] + u * DY, Z[i, j] + u * (Z[i, j + 1] - Z[i, j])))
    return points


# Straight 3-D lines drawn with the line entry: one behind the peak at a
# constant height, one through the peak.
LINES = [((-0.9, 0.0, 0.55), (0.9, 0.05, 0.55)), ((-0.8, -0.45, 0.5), (0.8, -0.4, 0.5))]


def line_points():
    points = []
    for a, b in LINES:
        for k in range(200):
            u = (k + 0.5) / 200.0
            points.append(tuple(a[m] + u * (b[m] - a[m]) for m in range(3)))
    return points


def eye_of(a1, a2, f, centre):
    r1, r2 = math.radians(a1), math.radians(a2)
    direction = np.array([math.sin(r1) * math.cos(r2), -math.cos(r1) * math.cos(r2), math.sin(r2)])
    if f == 0:
        return (0.0, *direction)
    position = np.array(centre) + direction / f
    return (1.0, *position)


# The views of the hidden-line cases: angles in degrees and the distance
# factor of VUAND. The box is x, y in [-1, 1] and z in [0, 1]: the nice
# limits of the matrix's values 0 .. 0.986 in five steps of 0.2.
VIEWS = [("parallel", 20.0, 20.0, 0.0), ("perspective", 20.0, 20.0, 0.25), ("below", 30.0, -20.0, 0.0)]


def visibility_table():
    out = ["// z values, column by column (x fastest).\n",
           "#define SURFACE_Z_VALUES " + ", ".join(fmt_f(Z[i, j]) for j in range(NY) for i in range(NX)) + "\n"]
    grid = grid_line_points()
    lines = line_points()
    points = grid + lines
    out.append("// Sample points: along the surface lines first, then along the straight lines.\n")
    out.append("#define SURFACE_GRID_POINTS %d\n" % len(grid))
    out.append("#define SURFACE_POINTS " + ", ".join(
        "{%s, %s, %s}" % (fmt_f(p[0]), fmt_f(p[1]), fmt_f(p[2])) for p in points) + "\n")
    out.append("// Per view: angles, distance factor, and a code per point (u undecided).\n")
    for name, a1, a2, f in VIEWS:
        eye = eye_of(a1, a2, f, (0.0, 0.0, 0.5))
        codes = "".join("u" if c < 0 else str(c) for c in classify(points, eye))
        out.append('#define SURFACE_VISIBILITY_%s %s, %s, %s, "%s"\n' % (name.upper(), fmt_f(a1), fmt_f(a2),
                                                                       fmt_f(f), codes))
    out.append("#define SURFACE_LINES " + ", ".join(
        "{%s}" % ", ".join(fmt_f(c) for c in a + b) for a, b in LINES) + "\n")
    return "".join(out)


def tables():
    header = "// Generated by make_surface_references.py; do not edit.\n"
    return {
        "surface_view_references.inc": header + view_table(),
        "surface_visibility_references.inc": header + visibility_table(),
    }


def main():
    """Writes the tables, or with --check reports those that differ."""
    checking = "--check" in sys.argv[1:]
    DATA.mkdir(exist_ok=True)
    differing = 0
    for name, text in tables().items():
        kept = DATA / name
        if not checking:
            kept.write_text(text)
        # Numbers to a relative 1e-9, absolute 1e-9 below 1 (the view
        # matrices' entries of order 1 come through NumPy's sin, cos and
        # products, whose last bits may differ by processor); text exactly.
        elif not reference_check.check_file(kept, text, rel=1e-9, floor=1e-9):
            differing += 1
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
