#!/usr/bin/python3
"""References of the polygon fill tests, computed with Shapely and colorsys
(Debian: python3-shapely, python3-numpy). Writes into data/:

clip_references.txt   closed boundaries clipped against a box:
    case NAME PLANES XLO XHI YLO YHI ZLO ZHI A B C W N
    v X Y                      (N lines; z = A x + B y + C, every point
                                given with the homogeneous weight W)
    area AREA                  (Shapely's area of the part inside)
    piece M                    (one line per ring of the part inside,
    p X Y                       followed by its M vertices)
  The box of six planes also bounds z; the part inside is then the
  projection's intersection with the box and the strip ZLO <= z <= ZHI.

hatch_references.txt  scan lines across closed boundaries:
    case NAME INDEX ANGLE SPACING N AREA PERIMETER
    v X Y                      (N lines)
    line T LENGTH              (every scan line y' = T from the highest not
                                above the top down to the lowest not below
                                the bottom, y' = cos(a) y - sin(a) x, and the
                                length of its part inside, by Shapely)
  INDEX 0 is the pattern row scan of a boundary in device pixels: the rows
  are the whole numbers from the top down, ANGLE 0 and SPACING 1.

hls_references.txt    hue (degrees), lightness, saturation and colorsys's
    red, green, blue:  H L S R G B

Coordinates are rounded to single precision before anything is computed,
so that the tests read the very points the references were made from.

With --check nothing is written: the tables are computed again and compared
with the kept files (CTest runs this), and the exit code is 1 when one
differs.
"""
import colorsys
import math
import os
import random
import pathlib
import sys
import tempfile

import numpy as np
from shapely.geometry import LineString, Polygon, box

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def f32(v):
    return float(np.float32(v))


def star(rng, n, cx, cy, rmin, rmax):
    """A star-shaped boundary: concave in general, never self-crossing."""
    angles = sorted(rng.uniform(0.0, 2.0 * math.pi) for _ in range(n))
    return [(f32(cx + r * math.cos(a)), f32(cy + r * math.sin(a)))
            for a, r in ((a, rng.uniform(rmin, rmax)) for a in angles)]


def rings(geometry):
    if geometry.is_empty:
        return []
    parts = geometry.geoms if hasattr(geometry, "geoms") else [geometry]
    out = []
    for part in parts:
        if isinstance(part, Polygon) and not part.is_empty:
            out.append(list(part.exterior.coords)[:-1])
            out.extend(list(r.coords)[:-1] for r in part.interiors)
    return out


def clip_cases():
    rng = random.Random(20261215)
    cases = []
    # Hand-made: a square half outside, a boundary around the whole window,
    # one wholly outside, one wholly inside, a concave U across the window.
    unit = (0.0, 1.0, 0.0, 1.0)
    cases.append(("half_outside", 4, unit, [(0.5, 0.2), (1.5, 0.2), (1.5, 0.8), (0.5, 0.8)]))
    cases.append(("around_window", 4, unit, [(-1.0, -1.0), (2.0, -1.0), (2.0, 2.0), (-1.0, 2.0)]))
    cases.append(("outside", 4, unit, [(2.0, 2.0), (3.0, 2.0), (3.0, 3.0)]))
    cases.append(("inside", 4, unit, [(0.1, 0.1), (0.9, 0.2), (0.5, 0.9)]))
    cases.append(("concave_u", 4, unit,
                  [(-0.5, 0.2), (1.5, 0.2), (1.5, 1.5), (0.7, 1.5), (0.7, 0.5), (0.3, 0.5), (0.3, 1.5), (-0.5, 1.5)]))
    cases.append(("on_edges", 4, unit, [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]))
    for k in range(24):
        n = rng.randint(3, 40)
        xlo, ylo = rng.uniform(-1.0, 0.5), rng.uniform(-1.0, 0.5)
        window = (f32(xlo), f32(xlo + rng.uniform(0.3, 1.5)), f32(ylo), f32(ylo + rng.uniform(0.3, 1.5)))
        pts = star(rng, n, rng.uniform(-0.5, 0.8), rng.uniform(-0.5, 0.8), 0.05, rng.uniform(0.3, 1.5))
        cases.append(("random%02d" % k, 4, window, pts))
    out = []
    for name, planes, window, pts in cases:
        out.append((name, planes, window, (-1.0, 1.0), (0.0, 0.0, 0.0), 1.0, pts))
    # The same boundaries given with a homogeneous weight other than 1.
    for k in range(4):
        name, planes, window, _, plane, _, pts = out[6 + k]
        out.append((name + "_w", planes, window, (-1.0, 1.0), plane, f32(rng.uniform(0.2, 5.0)), pts))
    # Tilted plane boundaries against a box of six planes.
    for k in range(8):
        n = rng.randint(3, 30)
        window = (f32(-0.5), f32(0.6), f32(-0.4), f32(0.7))
        zwin = (f32(-0.3), f32(0.4))
        plane = (f32(rng.uniform(-1.0, 1.0)), f32(rng.uniform(-1.0, 1.0)), f32(rng.uniform(-0.2, 0.2)))
        pts = star(rng, n, rng.uniform(-0.2, 0.2), rng.uniform(-0.2, 0.2), 0.05, rng.uniform(0.4, 1.2))
        out.append(("tilted%02d" % k, 6, window, zwin, plane, 1.0, pts))
    return out


def write_clip(path):
    with open(path, "w") as f:
        for name, planes, (xlo, xhi, ylo, yhi), (zlo, zhi), (a, b, c), w, pts in clip_cases():
            region = box(xlo, ylo, xhi, yhi)
            if planes == 6:
                big = 1e3
                # z >= zlo and z <= zhi as half-planes of (x, y); z does not
                # depend on (x, y) when a = b = 0.
                def half(sign, limit):
                    if abs(a) + abs(b) == 0.0:
                        ok = sign * (c - limit) >= 0.0
                        return box(-big, -big, big, big) if ok else Polygon()
                    # points p0 on the line a x + b y + c = limit and the normal
                    nrm = math.hypot(a, b)
                    nx, ny = sign * a / nrm, sign * b / nrm
                    p0 = np.array([a, b]) * (limit - c) / (nrm * nrm)
                    tx, ty = -ny, nx
                    return Polygon([(p0[0] + big * tx, p0[1] + big * ty), (p0[0] - big * tx, p0[1] - big * ty),
                                    (p0[0] - big * tx + big * nx, p0[1] - big * ty + big * ny),
                                    (p0[0] + big * tx + big * nx, p0[1] + big * ty + big * ny)])
                region = region.intersection(half(1.0, zlo)).intersection(half(-1.0, zhi))
            inside = Polygon(pts).intersection(region)
            f.write("case %s %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d\n"
                    % (name, planes, xlo, xhi, ylo, yhi, zlo, zhi, a, b, c, w, len(pts)))
            for x, y in pts:
                f.write("v %.9g %.9g\n" % (x, y))
            f.write("area %.12g\n" % inside.area)
            for ring in rings(inside):
                f.write("piece %d\n" % len(ring))
                for x, y in ring:
                    f.write("p %.12g %.12g\n" % (x, y))


def scan_lines(pts, angle, spacing, x0=0.0, y0=0.0):
    c, s = math.cos(angle), math.sin(angle)
    v = [c * y - s * x for x, y in pts]
    d = c * y0 - s * x0
    k = math.floor((max(v) - d) / spacing)
    while d + (k + 1) * spacing <= max(v):
        k += 1
    while d + k * spacing > max(v):
        k -= 1
    lines = []
    while d + k * spacing >= min(v):
        lines.append(d + k * spacing)
        k -= 1
    return lines


def chord(poly, angle, t, reach):
    c, s = math.cos(angle), math.sin(angle)
    a = (c * -reach - s * t, s * -reach + c * t)
    b = (c * reach - s * t, s * reach + c * t)
    return poly.intersection(LineString([a, b])).length


def write_hatch(path):
    rng = random.Random(8151)
    shapes = [("square", [(f32(0.1), f32(0.1)), (f32(0.6), f32(0.1)), (f32(0.6), f32(0.6)), (f32(0.1), f32(0.6))]),
              ("triangle", [(f32(0.05), f32(0.02)), (f32(0.93), f32(0.31)), (f32(0.4), f32(0.87))])]
    for k in range(6):
        shapes.append(("star%02d" % k, star(rng, rng.randint(5, 24), 0.5, 0.5, 0.05, 0.45)))
    indexes = [3, 4, 5, 6, 7, 8, 9, 10, 11, 127]
    angles = [0.75, 0.5, 0.25, 0.0, 0.875, 0.625, 0.375, 0.125]
    with open(path, "w") as f:
        for name, pts in shapes:
            poly = Polygon(pts)
            for index in indexes:
                folded = index if index <= 10 else (index - 11) % 8 + 3
                angle = f32(angles[folded - 3] * f32(math.pi))
                lines = scan_lines(pts, angle, f32(0.01))
                f.write("case %s %d %.9g %.9g %d %.12g %.12g\n"
                        % (name, index, angle, f32(0.01), len(pts), poly.area, poly.length))
                for x, y in pts:
                    f.write("v %.9g %.9g\n" % (x, y))
                for t in lines:
                    f.write("line %.12g %.12g\n" % (t, chord(poly, angle, t, 10.0)))
        # Pattern rows: boundaries in device pixels with whole-number rows.
        for k in range(6):
            raw = star(rng, rng.randint(4, 20), 200.0, 150.0, 10.0, rng.uniform(40.0, 120.0))
            pts = [(x, float(int(y))) for x, y in raw]
            poly = Polygon(pts)
            if not poly.is_valid:
                continue
            ys = [y for _, y in pts]
            lines = [float(t) for t in range(int(max(ys)), int(min(ys)) - 1, -1)]
            f.write("case pixels%02d 0 0 1 %d %.12g %.12g\n" % (k, len(pts), poly.area, poly.length))
            for x, y in pts:
                f.write("v %.9g %.9g\n" % (x, y))
            for t in lines:
                f.write("line %.12g %.12g\n" % (t, chord(poly, 0.0, t, 1000.0)))


def write_hls(path):
    rows = []
    for h in range(0, 361, 15):
        for l in (0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0):
            for s in (0.0, 0.3, 0.5, 1.0):
                rows.append((float(h), l, s))
    rng = random.Random(112)
    for _ in range(200):
        rows.append((f32(rng.uniform(0.0, 360.0)), f32(rng.uniform(0.0, 1.0)), f32(rng.uniform(0.0, 1.0))))
    with open(path, "w") as f:
        for h, l, s in rows:
            r, g, b = colorsys.hls_to_rgb(h / 360.0, l, s)
            f.write("%.9g %.9g %.9g %.12g %.12g %.12g\n" % (h, l, s, r, g, b))


def main():
    check = "--check" in sys.argv[1:]
    # The stars' vertices and the hatch directions come from math.cos and
    # math.sin, whose last bit the C library may round differently on
    # another processor: a 12-digit number may move by one unit of its last
    # digit, up to 1e-11 relative; twice that is allowed (absolute 1e-12 for
    # chords and areas near zero). colorsys works in plain arithmetic: its
    # colours exact.
    near = dict(rel=2e-11, floor=1e-12)
    tables = [("clip_references.txt", write_clip, near), ("hatch_references.txt", write_hatch, near),
              ("hls_references.txt", write_hls, dict(exact=True))]
    failed = False
    if not check:
        os.makedirs(DATA, exist_ok=True)
    for name, writer, rule in tables:
        path = os.path.join(DATA, name)
        if not check:
            writer(path)
            continue
        with tempfile.TemporaryDirectory() as folder:
            fresh = os.path.join(folder, name)
            writer(fresh)
            with open(fresh) as f:
                made = f.read()
        if not reference_check.check_file(path, made, **rule):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
