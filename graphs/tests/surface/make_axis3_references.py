#!/usr/bin/env python3
"""Reference table for the tests of the 3-D axes (AXIS3).

For parallel views from directions all around the box and from above and
below it, works out from the decision tables of the 3-D axes, written here on
their own terms, on which edge of the box each axis lies and in which plane
its ticks and labels stand, and checks the geometry of every answer: the axis
runs from its lower to its upper value, its ticks point away from the box,
and the plane of its labels is seen from its front (never mirrored) whenever
it is seen at all. Writes data/axis3_references.inc beside this script; with
--check it computes the table again and compares it with the file kept.

Box: x from 0 to 4, y from -1 to 2, z from 0 to 5, axis scales 1. The view
direction toward the eye, in model axes, for azimuth a1 and elevation a2 is
(sin a1 cos a2, -cos a1 cos a2, sin a2).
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
BOX = np.array([[0.0, 4.0], [-1.0, 2.0], [0.0, 5.0]])
AZIMUTHS = [20, 65, 110, 160, 200, 250, 290, 340]
ELEVATIONS = [-50, -15, 25, 70]
LOWER, UPPER = 0, 1


def rot(axis, degrees):
    """Right-handed rotation about model axis 0, 1 or 2."""
    c = round(math.cos(math.radians(degrees)), 12)
    s = round(math.sin(math.radians(degrees)), 12)
    m = np.eye(3)
    i, j = [(1, 2), (2, 0), (0, 1)][axis]
    m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
    return m


def placement(axis, d, box=BOX):
    """Corner, local frame (columns: along, across, normal), reversed flag and
    outward sign of AXIS (+-1..3) for the parallel view toward d."""
    e = eye_side(d)
    k, neg = abs(axis) - 1, axis < 0
    if k < 2:
        return horizontal_axis(k, neg, e, box)[:4]
    return vertical_axis(neg, e, box)[:4]


def eye_side(d):
    """Values whose sign tells on which side of each face the eye lies, in
    the order x lower, x upper, y lower, y upper, z lower, z upper: for a
    parallel view both faces of an axis get the view direction's component."""
    return {(k, side): d[k] for k in range(3) for side in (LOWER, UPPER)}


def other(side):
    return UPPER if side == LOWER else LOWER


def horizontal_axis(k, neg, e, box=BOX):
    o = 1 - k  # the other horizontal axis
    zside = UPPER if neg else LOWER
    outward = 1.0 if neg else -1.0
    a, b = e[(o, LOWER)], e[(o, UPPER)]
    if a * b >= 0:
        j, t = (UPPER if a >= 0 else LOWER), True
    else:
        j, t = (LOWER if abs(a) < abs(b) else UPPER), neg
    if e[(2, LOWER)] < 0:
        j = other(j)
    if neg:
        j = other(j)
    corner = [0.0, 0.0, 0.0]
    corner[k] = box[k][LOWER]
    corner[o] = box[o][j]
    corner[2] = box[2][zside]
    big_e = e[(o, j)]
    straight = (t and big_e < 0) or (not t and big_e >= 0)
    if k == 0:
        first, reversed_ = (0, False) if straight else (180, True)
    else:
        first, reversed_ = (-90, True) if straight else (90, False)
    ez = e[(2, zside)]
    if abs(big_e) >= abs(ez):
        second = 90
    elif ez <= 0:
        second = 180
    else:
        second = 0
    r = rot(2, first) @ rot(0, second)
    ties = [abs(abs(big_e) - abs(ez)), abs(big_e), abs(ez)]
    return corner, r, reversed_, outward, ties


def vertical_axis(neg, e, box=BOX):
    outward = 1.0
    if e[(0, LOWER)] * e[(0, UPPER)] >= 0:
        ys = LOWER if e[(0, LOWER)] >= 0 else UPPER
        xs = LOWER if e[(1, ys)] <= 0 else UPPER
    else:
        xs = LOWER if e[(1, LOWER)] <= 0 else UPPER
        ys = LOWER if e[(0, xs)] >= 0 else UPPER
    if neg:
        xs, ys = other(xs), other(ys)
    corner = [box[0][xs], box[1][ys], box[2][LOWER]]
    ex, ey = e[(0, xs)], e[(1, ys)]
    if abs(ex) >= abs(ey):
        second = 180 if (ex >= 0 and not neg) or (ex <= 0 and neg) else 0
    else:
        second = -90 if (ey > 0 and not neg) or (ey < 0 and neg) else 90
    r = rot(1, -90) @ rot(0, second)
    reversed_ = False
    if neg:
        r = r @ rot(1, 180)
        reversed_ = True
    ties = [abs(abs(ex) - abs(ey)), abs(ex), abs(ey)]
    return corner, r, reversed_, outward, ties


def check_geometry(k, corner, r, reversed_, outward, d):
    """The answer's own geometry, independent of how it was chosen."""
    along = r[:, 0] * (-1.0 if reversed_ else 1.0)
    unit = np.zeros(3)
    unit[k] = 1.0
    assert np.allclose(along, unit), "the axis runs from its lower to its upper value"
    # Ticks point along local y times the outward sign: away from the box.
    tick = outward * r[:, 1]
    centre = BOX.mean(axis=1)
    assert np.dot(tick, np.asarray(corner) - centre) > 0, "ticks point out of the box"
    # The label plane's normal (local z) faces the viewer, or the plane is
    # seen edge on.
    assert np.dot(r[:, 2], d) >= -1e-9, "labels are not mirrored"


def unit(v):
    """A component of a unit axis vector: -1, 0 or 1."""
    return "%d" % round(v)


def table():
    rows = ["// Written by make_axis3_references.py: for views from all around the box, the edge",
            "// and the label plane of each 3-D axis."]
    for a1 in AZIMUTHS:
        for a2 in ELEVATIONS:
            r1, r2 = math.radians(a1), math.radians(a2)
            d = np.array([math.sin(r1) * math.cos(r2), -math.cos(r1) * math.cos(r2), math.sin(r2)])
            e = eye_side(d)
            for axis in (1, -1, 2, -2, 3, -3):
                k, neg = abs(axis) - 1, axis < 0
                if k < 2:
                    corner, r, reversed_, outward, ties = horizontal_axis(k, neg, e)
                else:
                    corner, r, reversed_, outward, ties = vertical_axis(neg, e)
                # Directions near a tie of the tables would test rounding,
                # not the tables: none is chosen.
                assert min(ties) > 1e-3, (a1, a2, axis)
                check_geometry(k, corner, r, reversed_, outward, d)
                rows.append("{%d, %d, %d, {%s}, {%s}, {%s}, %s, %s}," % (
                    a1, a2, axis, ", ".join("%.1fF" % c for c in corner),
                    ", ".join(unit(v) for v in r[:, 0]), ", ".join(unit(v) for v in r[:, 1]),
                    "true" if reversed_ else "false", "%.1fF" % outward))
    return "\n".join(rows) + "\n"


def main():
    text = table()
    path = DATA / "axis3_references.inc"
    if "--check" in sys.argv[1:]:
        # Exact: the table holds the tables' decisions (box corners, unit
        # directions, flags), and no direction lies near a tie, so a last bit
        # of math.sin or math.cos cannot change one.
        if not reference_check.check_file(path, text, exact=True):
            return 1
        return 0
    DATA.mkdir(exist_ok=True)
    path.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
