#!/usr/bin/env python3
"""Reference tables for the marker tests of the graph library.

Works out, independently of the library, what every marker type draws: its
marker number, whether it is filled, and its pieces (open strokes and closed
outlines) with their points in marker units (1/80 of the marker size), turned
as the marker code says. The marker codes and primitives are kept below as
the text of the library's description, parsed here. The hatching of filled
outlines is computed with Shapely: horizontal lines through the outline's
first point at the hatch spacing, intersected with the outline's area.

Writes data/marker_references.inc beside this script; with --check it
computes the table again and fails when the kept file differs.
"""
import pathlib
import re
import sys

import numpy as np
import shapely.geometry as sg
from shapely.validation import make_valid

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE / "data" / "marker_references.inc"

CODES = """
0: 0, 1: 1, 2: 51, 3: 7, 4: 8, 5: 2, 6: 3, 7: 4, 8: 708, 9: 703, 10: 700, 11: 901, 12: 5951, 13: 1205,
14: 3730, 15: 702, 16: 703, 17: 704, 18: 904, 19: 5904, 20: 800, 21: 901, 22: 5951, 23: 5, 24: 30,
25: 802, 26: 1003, 27: 1104, 28: 104, 29: 5104, 30: 1300, 31: 1301, 32: 1351, 33: 1305, 34: 1330,
35: 1302, 36: 1303, 37: 1304, 38: 504, 39: 3004, 40: 0, 41: 1, 42: 51, 43: 5, 44: 30, 45: 2, 46: 3,
47: 4, 48: 1702, 49: 4202, 50: 0, 51: 1401, 52: 6551, 53: 2105, 54: 630, 55: 1602, 56: 2203,
57: 2304, 58: 1804, 59: 4304, 60: 0, 61: 1501, 62: 6451, 63: 7105, 64: 5630, 65: 6602, 66: 7203,
67: 7304, 68: 104, 69: 5104, 70: 0, 71: 1901, 72: 7051, 73: 8105, 74: 9630, 75: 9102, 76: 9703,
77: 9804, 78: 504, 79: 3004, 80: 0, 81: 2001, 82: 6951, 83: 3105, 84: 4630, 85: 4102, 86: 4703,
87: 4804, 88: 502, 89: 3002
"""

PRIMITIVES = """
| 0 | (−20, −20) (−20, 20) (20, 20) (20, −20) closed |
| 1 | (−34, −20) (34, −20) (0, 40) closed |
| 2 | (−40, −40) (40, −40) (40, 40) (−40, 40) closed |
| 3 | (0, −40) (40, 0) (0, 40) (−40, 0) closed |
| 4 | (−37, −15) (−28, −28) (−15, −37) (0, −40) (15, −37) (28, −28) (37, −15) (40, 0) (37, 15) (28, 28) (15, 37) (0, 40) (−15, 37) (−28, 28) (−37, 15) (−40, 0) closed |
| 5 | (0, −25) (40, 0) (0, 25) (−40, 0) closed |
| 6 | (25, 0) (0, 40) (−25, 0) closed |
| 7 | (0, −40) (0, 40) end of stroke; (−40, 0) (40, 0) end of stroke |
| 8 | (−40, −40) (40, 40) end of stroke; (−40, 40) (40, −40) end of stroke |
| 9 | (−34, −20) (0, 0) (34, −20) end of stroke; (0, 0) (0, 40) end of stroke |
| 10 | (−20, −20) (20, 20) end of stroke; (−20, 20) (20, −20) end of stroke |
| 11 | (−28, −28) (28, 28) end of stroke; (−28, 28) (28, −28) end of stroke |
| 12 | (−40, 0) (40, 0) end of stroke; (0, 25) (0, −25) end of stroke |
| 13 | (−2, −2) (2, −2) (2, 2) (−2, 2) closed |
| 14 | (23, 0) (0, 40) (−23, 0) closed |
| 15 | (−23, 0) (−34, −20) (34, −20) (23, 0) closed |
| 16 | (40, 0) (40, 40) (−40, 40) (−40, 0) closed |
| 17 | (−40, −40) (40, −40) (0, 0) (40, 40) (−40, 40) (0, 0) closed |
| 18 | (28, 28) (15, 37) (0, 40) (−15, 37) (−28, 28) (0, 0) (−28, −28) (−15, −37) (0, −40) (15, −37) (28, −28) (0, 0) closed |
| 19 | (−34, −20) (0, −20) (0, 40) closed |
| 20 | (0, −20) (34, −20) (0, 40) closed |
| 21 | (40, 0) (0, 25) (−40, 0) closed |
| 22 | (40, 0) (0, 40) (−40, 0) closed |
| 23 | (40, 0) (37, 15) (28, 28) (15, 37) (0, 40) (−15, 37) (−28, 28) (−37, 15) (−40, 0) closed |
"""

# Marker types of the table: every number, the filled forms above 100, the
# types that fall back to marker 0, negative types and the ends of the range.
TYPES = list(range(0, 100)) + list(range(100, 109)) + [140, 148, 190, 195, 199, 200, 203, 255, -1, -7, -100, -255]

# Filled outlines hatched for the table: (type, centre x, centre y, h, spacing).
HATCH_CASES = [
    (45, 0.3, 0.4, 0.02 / 80, 0.3e-3 * 1.7),  # large square
    (46, 0.5, 0.5, 0.03 / 80, 0.0011),        # diamond
    (47, 0.2, 0.7, 0.025 / 80, 0.0007),       # circle
    (41, 0.6, 0.2, 0.02 / 80, 0.0009),        # triangle
    (48, 0.45, 0.55, 0.03 / 80, 0.0013),      # hourglass in a square
    (58, 0.7, 0.3, 0.03 / 80, 0.0012),        # two sectors
    (105, 0.1, 0.9, 0.015 / 80, 0.0004),      # large square, type above 100
    (74, 0.8, 0.8, 0.02 / 80, 0.0008),        # turned half flat diamond
]


def parse_codes():
    codes = {}
    for number, code in re.findall(r"(\d+):\s*(\d+)", CODES):
        codes[int(number)] = int(code)
    assert sorted(codes) == list(range(90))
    return codes


def parse_primitives():
    prims = {}
    for line in PRIMITIVES.strip().splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        q = int(cells[0])
        text = cells[1].replace("−", "-")
        pieces = []
        for chunk in text.split(";"):
            points = [(int(a), int(b)) for a, b in re.findall(r"\((-?\d+),\s*(-?\d+)\)", chunk)]
            closed = chunk.strip().endswith("closed")
            assert closed or chunk.strip().endswith("end of stroke")
            pieces.append((points, closed))
        prims[q] = pieces
    assert sorted(prims) == list(range(24))
    return prims


def turn(a, b, turns):
    # One quarter turn maps (a, b) to (b, -a).
    for _ in range(turns):
        a, b = b, -a
    return a, b


def kind(t, codes):
    if t < 0:
        number, filled = 0, False
    else:
        number = t % 100
        if number >= 90:
            number = 0
        filled = number >= 40 or (t >= 100 and number < 8)
    code = codes[number]
    parts = [code] if code < 100 else [code // 100, code % 100]
    return number, filled, parts


def pieces_of(t, codes, prims):
    number, filled, parts = kind(t, codes)
    out = []
    for p, q in enumerate(parts):
        for points, closed in prims[q % 25]:
            turned = [turn(a, b, q // 25) for a, b in points]
            out.append((turned, closed, closed and filled and p == 0))
    return number, filled, out


def hatch_chords(points, spacing, anchor_y):
    """Chords of horizontal lines y = anchor_y + k * spacing with the area."""
    area = make_valid(sg.Polygon(points))
    ys = [p[1] for p in points]
    xs = [p[0] for p in points]
    k0 = int(np.ceil((min(ys) - anchor_y) / spacing)) - 1
    k1 = int(np.floor((max(ys) - anchor_y) / spacing)) + 1
    chords = []
    for k in range(k0, k1 + 1):
        y = anchor_y + k * spacing
        # Each edge meets a line at its upper end but not at its lower one:
        # a line through the lowest point draws nothing there, one through
        # the highest point meets the top.
        if y <= min(ys) or y > max(ys):
            continue
        line = sg.LineString([(min(xs) - 1.0, y), (max(xs) + 1.0, y)])
        cut = line.intersection(area)
        geoms = getattr(cut, "geoms", [cut])
        for g in geoms:
            if g.is_empty or g.geom_type != "LineString" or g.length < 1e-9:
                continue
            (xa, _), (xb, _) = list(g.coords)[0], list(g.coords)[-1]
            chords.append((min(xa, xb), y, max(xa, xb)))
    # Collinear pieces that touch (at a vertex of a self-touching outline)
    # are one chord.
    chords.sort(key=lambda c: (c[1], c[0]))
    merged = []
    for c in chords:
        if merged and abs(merged[-1][1] - c[1]) < 1e-12 and abs(merged[-1][2] - c[0]) < 1e-9:
            merged[-1] = (merged[-1][0], c[1], c[2])
        else:
            merged.append(c)
    return merged


def table():
    codes = parse_codes()
    prims = parse_primitives()
    lines = ["// Written by marker_references.py: marker pieces in marker units, and the",
             "// hatch chords of filled outlines by Shapely. Do not edit.",
             "// {type, number, filled, piece count}"]
    lines.append("inline constexpr MarkerKindReference markerKindReferences[] = {")
    for t in TYPES:
        number, filled, pieces = pieces_of(t, codes, prims)
        lines.append("    {%d, %d, %s, %d}," % (t, number, "true" if filled else "false", len(pieces)))
    lines.append("};")
    lines.append("// {type, piece, closed, filled, point count, a..., b...}")
    lines.append("inline constexpr MarkerPieceReference markerPieceReferences[] = {")
    for t in TYPES:
        _, _, pieces = pieces_of(t, codes, prims)
        for i, (points, closed, filled) in enumerate(pieces):
            a = ", ".join(str(p[0]) for p in points)
            b = ", ".join(str(p[1]) for p in points)
            lines.append("    {%d, %d, %s, %s, %d, {%s}, {%s}}," %
                         (t, i, "true" if closed else "false", "true" if filled else "false", len(points), a, b))
    lines.append("};")
    lines.append("// {type, x, y, h, spacing, piece, x from, y, x to}")
    lines.append("inline constexpr MarkerHatchReference markerHatchReferences[] = {")
    for t, x, y, h, spacing in HATCH_CASES:
        # The library works in single precision: its centre, h and spacing.
        x, y, h, spacing = (float(np.float32(v)) for v in (x, y, h, spacing))
        _, _, pieces = pieces_of(t, codes, prims)
        for i, (points, closed, filled) in enumerate(pieces):
            if not filled:
                continue
            page = [(float(np.float32(x + np.float32(h) * np.float32(a))),
                     float(np.float32(y + np.float32(h) * np.float32(b)))) for a, b in points]
            for xa, yy, xb in hatch_chords(page, spacing, page[0][1]):
                lines.append("    {%d, %sF, %sF, %sF, %sF, %d, %.9gF, %.9gF, %.9gF}," %
                             (t, repr(x), repr(y), repr(h), repr(spacing), i, xa, yy, xb))
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    text = table()
    if "--check" in sys.argv[1:]:
        # Exact: the pieces come from the marker rules in whole marker units
        # and the hatch chords from Shapely's plain double arithmetic on
        # single-precision inputs, no libm or vector routine in between.
        if not reference_check.check_file(OUT, text, exact=True):
            return 1
        print("marker references match")
        return 0
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
