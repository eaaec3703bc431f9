#!/usr/bin/env python3
"""Reference tables for the tests of the matrices made from data.

Writes, into data/ beside this script, C++ table rows computed independently
of the library:
  irrmat_references.inc  values on irregular grids resampled onto regular
                         grids by SciPy's RegularGridInterpolator (linear,
                         extrapolating linearly beyond the input range);
  ptsmat_references.inc  scattered points spread onto regular grids by
                         inverse-distance weighting, written out here from
                         its definition in double precision: every grid point
                         within the window of 2 x 2 grid lines on each side
                         of a point gets the weight 1 / d^2 (d in grid
                         spacings; 1e6 within 0.005 of a spacing), a grid
                         point that no point reaches the undefined value 1e30.

With --check the tables are computed again and compared with the files kept in
the repository, so that CTest notices a table that no longer matches its
oracle. Inputs come from a seeded generator and are rounded to single
precision before the reference is computed from them.
"""
import math
import pathlib
import sys

import numpy as np
from scipy.interpolate import RegularGridInterpolator

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE / "data"
UNDEF = 1.0e30
HALF_WIDTH = 2
EXPONENT = 2.0


def f32(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def fmt_f(x):
    return repr(np.float32(x).item()) + "F"


def fmt_d(x):
    return "%.17g" % x


def floats(values):
    return "{" + ", ".join(fmt_f(v) for v in values) + "}"


def doubles(values):
    return "{" + ", ".join(fmt_d(v) for v in values) + "}"


def column_major(m):
    """Element (i, j) at i + j * rows: the first index runs fastest."""
    return [m[i, j] for j in range(m.shape[1]) for i in range(m.shape[0])]


def grid(lo, hi, m):
    return np.array([lo + i * (hi - lo) / (m - 1) for i in range(m)])


def irregular_positions(rng, n, lo, hi):
    steps = rng.uniform(0.2, 2.0, n - 1)
    p = np.concatenate([[0.0], np.cumsum(steps)])
    return f32(lo + (hi - lo) * p / p[-1])


def irrmat_table(rng):
    cases = []
    # Irregular inputs resampled on twice as many lines over the input range,
    # then over a range reaching beyond it on both sides (extrapolation), and
    # on fewer lines than the input.
    for nx, ny, mx, my, widen in [(4, 3, 8, 6, 0.0), (6, 5, 12, 10, 0.0), (5, 7, 9, 11, 0.3),
                                  (7, 4, 5, 3, 0.0), (3, 3, 7, 7, 0.5), (2, 2, 5, 4, 0.2)]:
        x = irregular_positions(rng, nx, rng.uniform(-3, 0), rng.uniform(1, 4))
        y = irregular_positions(rng, ny, rng.uniform(-2, 1), rng.uniform(2, 5))
        z = f32(rng.uniform(-10, 10, (nx, ny)))
        wx = widen * (x[-1] - x[0])
        wy = widen * (y[-1] - y[0])
        xlo, xhi = f32([x[0] - wx, x[-1] + wx])
        ylo, yhi = f32([y[0] - wy, y[-1] + wy])
        cases.append((x, y, z, mx, my, xlo, xhi, ylo, yhi))
    # Output lines falling on input lines: equally spaced input, output at
    # every half step.
    x = f32(grid(0.0, 3.0, 4))
    y = f32(grid(-1.0, 1.0, 5))
    z = f32(rng.uniform(-1, 1, (4, 5)))
    cases.append((x, y, z, 7, 9, 0.0, 3.0, -1.0, 1.0))
    rows = []
    for x, y, z, mx, my, xlo, xhi, ylo, yhi in cases:
        gx = f32(grid(xlo, xhi, mx))
        gy = f32(grid(ylo, yhi, my))
        rgi = RegularGridInterpolator((x, y), z, method="linear", bounds_error=False, fill_value=None)
        mesh = np.array([[gx[i], gy[j]] for j in range(my) for i in range(mx)])
        out = rgi(mesh)
        rows.append("{%d, %d, %s, %s, %s, %d, %d, %s, %s, %s, %s, %s}," % (
            len(x), len(y), floats(x), floats(y), floats(column_major(z)), mx, my,
            fmt_f(xlo), fmt_f(xhi), fmt_f(ylo), fmt_f(yhi), doubles(out)))
    return "\n".join(rows) + "\n"


def window(q, h, m):
    c = math.trunc(q)
    return max(1, c - h + 2), min(m, c + h + 1)


def away_from_lines(q):
    """True when q is not within 1e-3 of a whole number, so that rounding in
    single precision cannot move a point across a grid line."""
    return abs(q - round(q)) > 1.0e-3


def ptsmat_reference(px, py, pz, mx, my, xlo, xhi, ylo, yhi):
    dx = (xhi - xlo) / (mx - 1)
    dy = (yhi - ylo) / (my - 1)
    gx = grid(xlo, xhi, mx)
    gy = grid(ylo, yhi, my)
    num = np.zeros((mx, my))
    den = np.zeros((mx, my))
    for x, y, z in zip(px, py, pz):
        if z >= UNDEF:
            continue
        c0, c1 = window((x - xlo) / dx, HALF_WIDTH, mx)
        r0, r1 = window((y - ylo) / dy, HALF_WIDTH, my)
        for i in range(c0, c1 + 1):
            for j in range(r0, r1 + 1):
                d = math.hypot((gx[i - 1] - x) / dx, (gy[j - 1] - y) / dy)
                w = 1.0e6 if d < 0.005 else d ** -EXPONENT
                num[i - 1, j - 1] += w * z
                den[i - 1, j - 1] += w
    out = np.full((mx, my), UNDEF)
    reached = den != 0
    out[reached] = num[reached] / den[reached]
    return out


def scattered(rng, n, mx, my, xlo, xhi, ylo, yhi, margin):
    dx = (xhi - xlo) / (mx - 1)
    dy = (yhi - ylo) / (my - 1)
    px, py = [], []
    while len(px) < n:
        x = float(f32(rng.uniform(xlo - margin * dx, xhi + margin * dx)))
        y = float(f32(rng.uniform(ylo - margin * dy, yhi + margin * dy)))
        if away_from_lines((x - xlo) / dx) and away_from_lines((y - ylo) / dy):
            px.append(x)
            py.append(y)
    return px, py


def ptsmat_table(rng):
    cases = []
    # A few points on a large grid (most grid points unreached), many points
    # on a small grid, points reaching in from outside the grid. The spacings
    # are exact in binary, so that the point put on a grid point lies on it in
    # single precision too.
    for n, mx, my, xlo, xhi, ylo, yhi, margin in [(6, 20, 16, 0.0, 19.0, -5.0, 10.0, 0.0),
                                                   (60, 9, 9, -1.0, 1.0, 2.0, 6.0, 0.0),
                                                   (25, 10, 10, 0.0, 9.0, 0.0, 9.0, 2.5),
                                                   (40, 12, 7, -3.0, 8.0, -1.0, 0.5, 1.0)]:
        px, py = scattered(rng, n, mx, my, xlo, xhi, ylo, yhi, margin)
        pz = list(f32(rng.uniform(-5, 5, n)))
        # One point with an undefined z and one exactly on a grid point.
        pz[1] = UNDEF
        px[2] = float(f32(grid(xlo, xhi, mx)[mx // 2]))
        py[2] = float(f32(grid(ylo, yhi, my)[my // 3]))
        cases.append((px, py, pz, mx, my, xlo, xhi, ylo, yhi))
    rows = []
    for px, py, pz, mx, my, xlo, xhi, ylo, yhi in cases:
        out = ptsmat_reference(px, py, pz, mx, my, xlo, xhi, ylo, yhi)
        rows.append("{%d, %s, %s, %s, %d, %d, %s, %s, %s, %s, %s}," % (
            len(px), floats(px), floats(py), floats(pz), mx, my, fmt_f(xlo), fmt_f(xhi), fmt_f(ylo),
            fmt_f(yhi), doubles(column_major(out))))
    return "\n".join(rows) + "\n"


def tables():
    return {
        "irrmat_references.inc": "// Written by make_matrix_references.py: values on irregular grids and their\n"
                                 "// resampling onto regular grids by SciPy.\n"
                                 + irrmat_table(np.random.default_rng(20261215)),
        "ptsmat_references.inc": "// Written by make_matrix_references.py: scattered points and their spread onto\n"
                                 "// regular grids by inverse-distance weighting.\n"
                                 + ptsmat_table(np.random.default_rng(731730)),
    }


def main():
    check = "--check" in sys.argv[1:]
    failed = False
    for name, text in tables().items():
        path = DATA / name
        if check:
            # Numbers to a relative 1e-13, absolute 1e-13 near zero (values
            # of order 10 that may nearly cancel): SciPy's interpolation and
            # NumPy's sums may round the last bit differently by processor.
            if not reference_check.check_file(path, text, rel=1e-13, floor=1e-13):
                failed = True
        else:
            DATA.mkdir(exist_ok=True)
            path.write_text(text)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
