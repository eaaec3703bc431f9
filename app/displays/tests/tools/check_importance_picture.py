"""Checks the pie of the importance-factor display drawn by the program into
a PostScript plot file, rendered by Ghostscript through the displays' picture
tool.

  check_importance_picture.py FOLDER NAME SHARE...

FOLDER/NAME.PS holds one pie whose slices have the SHARES (percent, in the
order of the variables). The pie library starts the first slice at 0 degrees
(the page's x direction) and goes round counter-clockwise, so the edges
between the slices are the radii at 3.6 x (the shares before each slice)
degrees. The pie is the largest inked part of the picture, its centre the
centre of the disc it fills; an edge is a radius inked along its whole
length, where a ray through a hatched or labelled slice is inked only where
it crosses a hatch line or a label box.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import numpy as np  # noqa: E402
from scipy import ndimage  # noqa: E402

# How far an edge may lie off its place, in degrees.
TOLERANCE = 2.0
# A ray inked over at least this part of its length is an edge.
EDGE_INK = 0.9


def edges(ink, row, column, radius):
    """The angles (degrees) of the radii inked along their length, each run of
    neighbouring inked rays given by its middle."""
    steps = np.linspace(0.25 * radius, 0.9 * radius, 200)
    inked = []
    for tenth in range(3600):
        a = math.radians(tenth / 10.0)
        rows = np.round(row - steps * math.sin(a)).astype(int)
        columns = np.round(column + steps * math.cos(a)).astype(int)
        inked.append(ink[rows, columns].mean() >= EDGE_INK)
    if all(inked):
        return []
    # Walk round once from a ray that is not inked, so that no run is cut at
    # 0 degrees.
    first = inked.index(False)
    runs, start = [], None
    for step in range(3600 + 1):
        tenth = first + step
        on = inked[tenth % 3600]
        if on and start is None:
            start = tenth
        elif not on and start is not None:
            runs.append(((start + tenth - 1) / 2.0 / 10.0) % 360.0)
            start = None
    return sorted(runs)


def pie_disc(ink):
    """The centre (row, column) and radius of the pie: the largest inked part
    whose filled outline is a disc (the page frame and the label band fill
    rectangles), or None."""
    parts, _ = ndimage.label(ink, structure=np.ones((3, 3)))
    best = None
    for k, box in enumerate(ndimage.find_objects(parts)):
        height, width = box[0].stop - box[0].start, box[1].stop - box[1].start
        if min(height, width) < 50 or abs(height - width) > 0.05 * width:
            continue
        filled = ndimage.binary_fill_holes(parts[box] == k + 1)
        if abs(filled.sum() / (math.pi * height * width / 4.0) - 1.0) > 0.05:
            continue
        if best is None or width > best[2] * 2:
            row, column = ndimage.center_of_mass(filled)
            best = (row + box[0].start, column + box[1].start, width / 2.0)
    return best


def slice_edges(folder, name):
    """The pie of page 1 of FOLDER/NAME.PS: the angles (degrees, ascending)
    of its slices' edges about its centre, and its radius in pixels; None
    when the picture holds no pie."""
    image = display_picture.render_page(folder, name, 1).image
    ink = np.any(image < 128, axis=-1)
    found = pie_disc(ink)
    if found is None:
        return None
    row, column, radius = found
    # Thickened by a pixel, so that a one-pixel edge is met by every ray along
    # it whatever its slope.
    return edges(ndimage.binary_dilation(ink), row, column, radius), radius


def edge_angles(shares):
    """The angles of the slices' edges, in degrees, for the SHARES in percent
    in the order the pie draws them: where each slice begins."""
    expected, before = [], 0.0
    for share in shares:
        expected.append((3.6 * before) % 360.0)
        before += share
    return sorted(expected)


def angle_off(got, want):
    """How far apart two angles are, in degrees, the short way round."""
    return abs((got - want + 180.0) % 360.0 - 180.0)


def edge_faults(name, angles, expected):
    """What is wrong with the edges found at ANGLES against the EXPECTED ones:
    each expected edge must be found; any other must lie on a hatch
    direction (a multiple of 15 degrees), where a hatch line through the
    pie's centre looks like an edge."""
    faults = []
    for want in expected:
        if not any(angle_off(got, want) <= TOLERANCE for got in angles):
            faults.append('%s: no slice edge at %.1f degrees; edges at %s' %
                          (name, want, ['%.1f' % a for a in angles]))
    for got in angles:
        if any(angle_off(got, want) <= TOLERANCE for want in expected):
            continue
        if angle_off(got, 15.0 * round(got / 15.0)) > 1.0:
            faults.append('%s: a slice edge at %.1f degrees, where no slice begins' % (name, got))
    return faults


def main():
    folder, name = sys.argv[1], sys.argv[2]
    expected = edge_angles([float(s) for s in sys.argv[3:]])
    found = slice_edges(folder, name)
    if found is None:
        return display_picture.report(['%s: no pie in the picture' % name])
    angles, radius = found
    faults = edge_faults(name, angles, expected)
    if not faults:
        print('%s: slice edges at %s degrees of a pie of radius %.0f pixels' %
              (name, ['%.1f' % a for a in angles], radius))
    return display_picture.report(faults)


if __name__ == '__main__':
    sys.exit(main())
