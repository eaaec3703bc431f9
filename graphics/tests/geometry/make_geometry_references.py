#!/usr/bin/env python3
"""Reference tables for the geometry tests of the graphics package.

Writes, into data/ beside this script, C++ table rows computed independently
of the package:
  inverse_references.inc   4x4 matrices (single-precision values) and their
                           inverses by numpy.linalg.inv in double precision;
  view_references.inc      view matrices built as a camera basis from cross
                           products (numpy), with scipy rotations for ROTAD;
  clip2_references.inc     segments clipped at a 2-D window by Shapely;
  clip3_references.inc     segments clipped at a 3-D box by the parametric
                           slab method (Liang-Barsky) in double precision.
  composition_references.inc  sequences of combining entries and the points
                           they map, matrices multiplied by numpy.

With --check the tables are computed again and compared with the files kept in
the repository (text exactly, numbers to a relative 1e-9), so that CTest notices a table that
no longer matches its oracle. Inputs come from a seeded generator.
"""
import pathlib
import sys

import numpy as np
from scipy.spatial.transform import Rotation
import shapely.geometry as sg

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data"


def f32(x):
    """Round to the nearest single-precision value, as the C++ side reads it."""
    return np.float32(x).item()


def fmt_f(x):
    return repr(np.float32(x).item()) + "F"


def fmt_d(x):
    return "%.17g" % x


def column_major(m):
    return [m[i, j] for j in range(4) for i in range(4)]


def inverse_table(rng):
    rows = []
    # Well-conditioned matrices, then badly scaled rows and columns that the
    # scaling of the inversion takes care of, then an affine and a perspective
    # matrix as the package composes them.
    cases = []
    for _ in range(12):
        m = rng.uniform(-2.0, 2.0, (4, 4)) + 3.0 * np.eye(4) * rng.choice([-1.0, 1.0], 4)
        cases.append(m)
    for _ in range(8):
        m = rng.uniform(-1.0, 1.0, (4, 4)) + 2.0 * np.eye(4)
        m = np.diag(10.0 ** rng.uniform(-4, 4, 4)) @ m @ np.diag(10.0 ** rng.uniform(-4, 4, 4))
        cases.append(m)
    for _ in range(6):
        m = rng.uniform(-1.0, 1.0, (4, 4))
        q, _r = np.linalg.qr(m)
        cases.append(q * rng.uniform(0.5, 20.0))
    for m in cases:
        m32 = np.vectorize(f32)(m)
        inv = np.linalg.inv(m32.astype(np.float64))
        cond = np.linalg.cond(m32.astype(np.float64))
        rows.append("{{%s}, {%s}, %s}," % (", ".join(fmt_f(x) for x in column_major(m32)),
                                          ", ".join(fmt_d(x) for x in column_major(inv)), fmt_d(cond)))
    return "\n".join(rows) + "\n"


def camera_basis(e):
    """Rows of the view: depth along e, first axis horizontal, second up."""
    e = np.asarray(e, dtype=np.float64)
    depth = e / np.linalg.norm(e)
    up = np.array([0.0, 1.0, 0.0])
    across = np.cross(up, depth)
    if np.linalg.norm(across) < 1e-5:
        # Looking along y: x stays, the second axis follows from the other two.
        across = np.array([1.0, 0.0, 0.0])
    across /= np.linalg.norm(across)
    second = np.cross(depth, across)
    return np.vstack([across, second, depth])


def view_table(rng):
    rows = []
    eyes = [(0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (0.0, 3.0, 0.0), (0.0, -2.0, 0.0), (1.0, 1.0, 1.0), (-2.0, 0.5, 3.0)]
    eyes += [tuple(rng.uniform(-5.0, 5.0, 3)) for _ in range(8)]
    for kind in (0, 1):
        for e in eyes:
            e32 = [f32(x) for x in e]
            m = np.eye(4)
            m[:3, :3] = camera_basis(e32)
            if kind == 1:
                d2 = float(np.dot(e32, e32))
                m[3, :3] = -np.asarray(e32) / d2
            rows.append("{%d, %s, %s, %s, {%s}}," % (kind, fmt_f(e32[0]), fmt_f(e32[1]), fmt_f(e32[2]),
                                                     ", ".join(fmt_d(x) for x in column_major(m))))
    return "\n".join(rows) + "\n"


def rotation_about(angle, axis):
    m = np.eye(4)
    m[:3, :3] = Rotation.from_rotvec(np.radians(angle) * np.eye(3)[axis - 1]).as_matrix()
    return m


def composition_table(rng):
    """Sequences of mode changes and combining entries, and three points each.

    Ops: ('M', mode), ('X', dx, dy, dz), ('R', angle, axis), ('S', s, axis).
    Mode 0 multiplies the new matrix on the right, mode 1 on the left; the
    first combining entry after the start takes the new matrix alone.
    """
    rows = []
    for case in range(16):
        ops = []
        current = None
        mode = 0
        for _ in range(int(rng.integers(2, 7))):
            kind = rng.choice(["M", "X", "R", "S"], p=[0.2, 0.3, 0.3, 0.2])
            if kind == "M":
                mode = int(rng.integers(0, 2))
                ops.append(("M", mode, 0.0, 0.0, 0.0))
                continue
            if kind == "X":
                d = [f32(x) for x in rng.uniform(-3.0, 3.0, 3)]
                t = np.eye(4)
                t[:3, 3] = d
                ops.append(("X", 0, d[0], d[1], d[2]))
            elif kind == "R":
                angle = f32(rng.uniform(-180.0, 180.0))
                axis = int(rng.integers(1, 4))
                t = rotation_about(angle, axis)
                ops.append(("R", axis, angle, 0.0, 0.0))
            else:
                s = f32(rng.uniform(0.25, 4.0))
                axis = int(rng.integers(0, 4))
                t = np.eye(4)
                for k in ([0, 1, 2] if axis == 0 else [axis - 1]):
                    t[k, k] = s
                ops.append(("S", axis, s, 0.0, 0.0))
            if current is None:
                current = t
            elif mode == 0:
                current = current @ t
            else:
                current = t @ current
        if current is None:
            current = np.eye(4)
        points = [[f32(x) for x in rng.uniform(-2.0, 2.0, 3)] for _ in range(3)]
        mapped = []
        for p in points:
            q = current @ np.array([p[0], p[1], p[2], 1.0])
            mapped.append(q[:3] / q[3])
        op_text = ", ".join("{'%s', %d, %s, %s, %s}" % (o[0], o[1], fmt_f(o[2]), fmt_f(o[3]), fmt_f(o[4])) for o in ops)
        pts_text = ", ".join("{%s}" % ", ".join(fmt_f(x) for x in p) for p in points)
        map_text = ", ".join("{%s}" % ", ".join(fmt_d(x) for x in m) for m in mapped)
        rows.append("{%d, {{%s}}, {{%s}}, {{%s}}}," % (len(ops), op_text, pts_text, map_text))
    return "\n".join(rows) + "\n"


def window_axis(rng):
    lower = f32(rng.uniform(-2.0, 0.5))
    return lower, f32(lower + rng.uniform(0.2, 3.0))


def clip2_table(rng):
    rows = []
    for _ in range(300):
        xlo, xhi = window_axis(rng)
        ylo, yhi = window_axis(rng)
        s = [f32(x) for x in rng.uniform(-3.0, 3.0, 2)]
        e = [f32(x) for x in rng.uniform(-3.0, 3.0, 2)]
        box = sg.box(xlo, ylo, xhi, yhi)
        cut = sg.LineString([s, e]).intersection(box)
        if cut.is_empty or cut.geom_type != "LineString":
            visible, a, b = 0, s, e
        else:
            a, b = list(cut.coords)
            # Keep the direction of the segment: a is the end nearer to s.
            if np.hypot(a[0] - s[0], a[1] - s[1]) > np.hypot(b[0] - s[0], b[1] - s[1]):
                a, b = b, a
            visible = 1
        rows.append("{{%s, %s, %s, %s}, {%s, %s}, {%s, %s}, %d, {%s, %s}, {%s, %s}}," % (
            fmt_f(xlo), fmt_f(xhi), fmt_f(ylo), fmt_f(yhi), fmt_f(s[0]), fmt_f(s[1]), fmt_f(e[0]), fmt_f(e[1]),
            visible, fmt_d(a[0]), fmt_d(a[1]), fmt_d(b[0]), fmt_d(b[1])))
    return "\n".join(rows) + "\n"


def slab_clip(s, e, lo, hi):
    """Liang-Barsky: the parameter range of s + t (e - s) inside the box."""
    t0, t1 = 0.0, 1.0
    for k in range(3):
        d = e[k] - s[k]
        if d == 0.0:
            if s[k] < lo[k] or s[k] > hi[k]:
                return None
            continue
        ta, tb = (lo[k] - s[k]) / d, (hi[k] - s[k]) / d
        if ta > tb:
            ta, tb = tb, ta
        t0, t1 = max(t0, ta), min(t1, tb)
        if t0 > t1:
            return None
    return t0, t1


def clip3_table(rng):
    """Segments anywhere, then segments from below the box on all three axes
    to beyond it, many of which pass beside an edge of the box."""
    rows = []
    for case in range(600):
        lo, hi = [], []
        for _k in range(3):
            a, b = window_axis(rng)
            lo.append(a)
            hi.append(b)
        if case < 300:
            s = [f32(x) for x in rng.uniform(-3.0, 3.0, 3)]
            e = [f32(x) for x in rng.uniform(-3.0, 3.0, 3)]
        else:
            s = [f32(lo[k] - rng.uniform(0.1, 2.0)) for k in range(3)]
            e = [f32(hi[k] + rng.uniform(-0.5, 2.0)) for k in range(3)]
        sd, ed = np.array(s, dtype=np.float64), np.array(e, dtype=np.float64)
        r = slab_clip(sd, ed, lo, hi)
        if r is None or r[1] - r[0] < 1e-9:
            visible, a, b = 0, sd, ed
        else:
            visible, a, b = 1, sd + r[0] * (ed - sd), sd + r[1] * (ed - sd)
        rows.append("{{%s}, {%s}, {%s}, {%s}, %d, {%s}, {%s}}," % (
            ", ".join(fmt_f(x) for x in lo), ", ".join(fmt_f(x) for x in hi), ", ".join(fmt_f(x) for x in s),
            ", ".join(fmt_f(x) for x in e), visible, ", ".join(fmt_d(x) for x in a), ", ".join(fmt_d(x) for x in b)))
    return "\n".join(rows) + "\n"


def tables():
    header = "// Generated by make_geometry_references.py; do not edit.\n"
    return {
        "inverse_references.inc": header + inverse_table(np.random.default_rng(1801)),
        "view_references.inc": header + view_table(np.random.default_rng(1802)),
        "composition_references.inc": header + composition_table(np.random.default_rng(1803)),
        "clip2_references.inc": header + clip2_table(np.random.default_rng(1804)),
        "clip3_references.inc": header + clip3_table(np.random.default_rng(1805)),
    }


def main():
    fresh = tables()
    if "--check" in sys.argv[1:]:
        # Numbers to a relative 1e-9, absolute 1e-9 below 1 (inverses and
        # products of matrices through NumPy and LAPACK, whose last bits may
        # differ by processor); text exactly.
        stale = [name for name, text in fresh.items()
                 if not reference_check.check_file(DATA / name, text, rel=1e-9, floor=1e-9)]
        return 1 if stale else 0
    DATA.mkdir(exist_ok=True)
    for name, text in fresh.items():
        (DATA / name).write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
