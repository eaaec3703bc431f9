#!/usr/bin/python3
"""References of the chart tests (Debian: python3-shapely, python3-numpy).
Writes into data/:

hatch_references.txt  hatch lines across polygons with holes, clipped by
    Shapely:
    case NAME X0 Y0 SPACING ANGLE LINES WIDTH CROSS CROSSWIDTH
    ring M                     (one line per ring, the outer ring first,
    v X Y                       followed by its M vertices)
    area AREA                  (Shapely's area of the polygon)
    length LENGTH PIECES       (total length of the hatch lines inside the
                                polygon and their number of pieces)
  The lines are those of the pattern: groups of LINES lines spread over
  WIDTH * SPACING (one line when LINES < 2), repeated every SPACING across
  the direction ANGLE (radians), the middle of a group through (X0, Y0);
  with CROSS >= 1 a second set of groups at ANGLE + pi/2.

pie_references.txt    rounded percentages of pie values:
    pie NAME DECIMALS SUM N V1 .. VN    then
    percent U1 .. UN           (in units of the last decimal place)
  Each percentage is the exact share (Python fractions) rounded half up;
  with SUM the surplus or shortfall against 100 is taken one unit at a time
  from the segments whose rounding (in thousandths of a unit, cut towards
  zero) went furthest the wrong way, the first on ties.

Values are rounded to single precision before anything is computed, so
that the tests read the very numbers the references were made from.

With --check nothing is written: the tables are computed again and compared
with the kept files (CTest runs this); the exit code is 1 when one differs.
"""
import math
import os
import random
import pathlib
import sys
from fractions import Fraction

import numpy as np
from shapely.geometry import LineString, Polygon

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def f32(v):
    return float(np.float32(v))


def ring(points):
    return [(f32(x), f32(y)) for x, y in points]


def regular(cx, cy, r, n, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / n), cy + r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def star(cx, cy, r1, r2, n):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.pi * i / n + 0.1
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def pass_lines(poly, x0, y0, spacing, angle, lines, width):
    """The hatch lines of one pass as long segments across the polygon."""
    c, s = math.cos(angle), math.sin(angle)
    if lines < 2:
        lines, width = 1, 0.0
    w = width * spacing
    apart = w / (lines - 1) if lines > 1 else 0.0
    # Coordinates across (v) and along (u) the lines, relative to the anchor.
    xs, ys = poly.exterior.coords.xy
    vs = [-(x - x0) * s + (y - y0) * c for x, y in zip(xs, ys)]
    us = [(x - x0) * c + (y - y0) * s for x, y in zip(xs, ys)]
    umin, umax = min(us) - 1.0, max(us) + 1.0
    out = []
    for j in range(lines):
        f = -w / 2 + j * apart
        k = math.ceil((min(vs) - f) / spacing)
        while f + k * spacing <= max(vs):
            v = f + k * spacing
            out.append(LineString([(x0 + umin * c - v * s, y0 + umin * s + v * c),
                                   (x0 + umax * c - v * s, y0 + umax * s + v * c)]))
            k += 1
    return out


def hatch_case(name, rings, x0, y0, spacing, angle, lines, width, cross, crosswidth):
    rings = [ring(r) for r in rings]
    poly = Polygon(rings[0], rings[1:])
    x0, y0, spacing, angle, width, crosswidth = map(f32, (x0, y0, spacing, angle, width, crosswidth))
    segs = pass_lines(poly, x0, y0, spacing, angle, lines, width)
    if cross >= 1:
        segs += pass_lines(poly, x0, y0, spacing, angle + math.pi / 2, cross, crosswidth)
    total, pieces = 0.0, 0
    for seg in segs:
        inside = seg.intersection(poly)
        parts = [g for g in getattr(inside, "geoms", [inside]) if isinstance(g, LineString) and g.length > 0]
        total += sum(g.length for g in parts)
        pieces += len(parts)
    lines_out = ["case %s %.9g %.9g %.9g %.9g %d %.9g %d %.9g" %
                 (name, x0, y0, spacing, angle, lines, width, cross, crosswidth)]
    for r in rings:
        lines_out.append("ring %d" % len(r))
        lines_out += ["v %.9g %.9g" % p for p in r]
    lines_out.append("area %.12g" % poly.area)
    lines_out.append("length %.12g %d" % (total, pieces))
    return lines_out


def hatch_table():
    square = [(0, 0), (1, 0), (1, 1), (0, 1)]
    hole = [(0.25, 0.25), (0.75, 0.25), (0.75, 0.75), (0.25, 0.75)]
    concave = [(0, 0), (1, 0), (1, 1), (0.6, 1), (0.6, 0.3), (0.4, 0.3), (0.4, 1), (0, 1)]
    lshape = [(0.1, 0.1), (0.9, 0.1), (0.9, 0.35), (0.35, 0.35), (0.35, 0.9), (0.1, 0.9)]
    hexagon = regular(0.5, 0.5, 0.4, 6, 0.2)
    out = []
    angles = [0.0, 0.3, math.pi / 4, 1.2, math.pi / 2, 2.0, -0.7, 3.5]
    for i, a in enumerate(angles):
        out += hatch_case("square_%d" % i, [square], 0.123457, 0.0712, 0.0137, a, 1, 0, 0, 0)
        out += hatch_case("holed_%d" % i, [square, hole], 0.3141, 0.2718, 0.0211, a, 1, 0, 0, 0)
        out += hatch_case("concave_%d" % i, [concave], 0.05, 0.0333, 0.017, a, 1, 0, 0, 0)
        out += hatch_case("star_%d" % i, [star(0.5, 0.5, 0.45, 0.18, 7)], 0.511, 0.477, 0.009, a, 1, 0, 0, 0)
    out += hatch_case("hexagon_two_holes", [hexagon, regular(0.35, 0.5, 0.08, 9), regular(0.62, 0.55, 0.1, 5, 0.4)],
                      0.5013, 0.4987, 0.0123, 0.6, 1, 0, 0, 0)
    out += hatch_case("lshape_groups", [lshape], 0.2011, 0.3017, 0.05, 0.4, 3, 0.5, 1, 0)
    out += hatch_case("holed_cross_groups", [square, hole], 0.5031, 0.4969, 0.04, 0.25, 2, 0.3, 3, 0.6)
    out += hatch_case("square_groups_wide", [square], 0.0317, 0.0123, 0.1, 0.0, 9, 1.0, 0, 0)
    return out


def pie_percent(values, decimals, use_sum):
    scale = 10 ** decimals
    total = sum(abs(Fraction(v)) for v in values)
    units, rem = [], []
    for v in values:
        exact = abs(Fraction(v)) / total * 100 * scale
        p = math.floor(exact + Fraction(1, 2))
        q = int((exact - p) * 1000)  # int() cuts towards zero
        units.append(p)
        rem.append(q)
    if use_sum:
        d = sum(units) - 100 * scale
        sign = 1 if d > 0 else -1
        for _ in range(abs(d)):
            pick = min(range(len(values)), key=lambda i: (rem[i] * sign, i))
            units[pick] -= sign
            rem[pick] = 10000 * sign
    return units


def pie_table():
    rnd = random.Random(1906)
    cases = [
        ("halves_quarters", 1, 0, [1, 1, 2]),
        ("thirds", 1, 0, [1, 1, 1]),
        ("thirds_sum", 1, 1, [1, 1, 1]),
        ("thirds_sum_whole", 0, 1, [1, 1, 1]),
        ("sevenths_sum", 2, 1, [1] * 7),
        ("ties_half_up", 0, 0, [1, 7]),
        ("ties_half_up_sum", 0, 1, [1, 7]),
        ("dominant", 1, 0, [1000, 1, 1, 1]),
        ("dominant_sum", 1, 1, [1000, 1, 1, 1]),
        ("many_tiny", 1, 0, [1.0e6] + [1.0] * 29),
        ("many_tiny_sum", 1, 1, [1.0e6] + [1.0] * 29),
        ("thirty_equal_sum", 2, 1, [3.0] * 30),
        ("negative", 1, 0, [-1, 2, 3]),
        ("negative_sum", 2, 1, [-1.5, 2.25, -3.125, 7]),
        ("zeros", 1, 1, [0, 0, 5, 0]),
        ("single", 3, 1, [42.0]),
        ("random_sum", 2, 1, [rnd.uniform(0.001, 10) for _ in range(23)]),
        ("random_plain", 4, 0, [rnd.uniform(-5, 5) for _ in range(17)]),
        ("random_sum_whole", 0, 1, [rnd.uniform(0.1, 2) for _ in range(30)]),
    ]
    out = []
    for name, dec, use_sum, values in cases:
        values = [f32(v) for v in values]
        out.append("pie %s %d %d %d %s" % (name, dec, use_sum, len(values), " ".join("%.9g" % v for v in values)))
        out.append("percent " + " ".join(str(u) for u in pie_percent(values, dec, use_sum)))
    return out


def main():
    # The hatch lines and some vertices come from math.cos and math.sin,
    # whose last bit the C library may round differently on another
    # processor: a 12-digit number may move by one unit of its last digit,
    # up to 1e-11 relative; twice that is allowed (a vertex rounded to single
    # precision moves only when its double lies on a halfway point). The
    # pie's shares are exact fractions: exact.
    tables = {"hatch_references.txt": (hatch_table(), dict(rel=2e-11, floor=1e-12)),
              "pie_references.txt": (pie_table(), dict(exact=True))}
    check = "--check" in sys.argv[1:]
    status = 0
    for name, (lines, rule) in tables.items():
        text = "\n".join(lines) + "\n"
        path = os.path.join(DATA, name)
        if check:
            if not reference_check.check_file(path, text, **rule):
                status = 1
        else:
            with open(path, "w") as f:
                f.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main())
