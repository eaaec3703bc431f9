"""Checks the pie of the importance-factor display drawn by the program into
a PostScript plot file, rendered by Ghostscript through the displays' picture
tool.

  check_importance_picture.py FOLDER NAME SHARE...

FOLDER/NAME.PS holds one solid pie whose slices have the SHARES (percent, in
the order of the variables). The pie library starts the first slice at 0
degrees (the page's x direction) and goes round counter-clockwise, and it
puts each slice's label box, cleared of the fill, on the slice's bisector:
so the box of slice k lies at 3.6 x (the shares before k + half its own)
degrees about the pie's centre. The pie is the largest inked part of the
picture, its centre the centre of the filled disc; the label boxes are the
clear holes in it.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import numpy as np  # noqa: E402
from scipy import ndimage  # noqa: E402

# How far a label box may lie off its slice's bisector, in degrees.
TOLERANCE = 3.0


def label_angles(folder, name):
    """The pie of page 1 of FOLDER/NAME.PS: the angles (degrees, ascending)
    of the label boxes inside it about its centre, and its radius in
    pixels."""
    image = display_picture.render_page(folder, name, 1).image
    ink = np.any(image < 128, axis=-1)
    parts, count = ndimage.label(ink)
    areas = ndimage.sum(ink, parts, range(1, count + 1))
    pie = ndimage.binary_fill_holes(parts == int(np.argmax(areas)) + 1)
    row, column = ndimage.center_of_mass(pie)
    radius = math.sqrt(pie.sum() / math.pi)
    holes, n = ndimage.label(pie & ~ink)
    sizes = ndimage.sum(pie & ~ink, holes, range(1, n + 1))
    angles = []
    for k in range(n):
        if sizes[k] < 50:
            continue  # the inside of a character
        r, c = ndimage.center_of_mass(holes == k + 1)
        angles.append(math.degrees(math.atan2(row - r, c - column)) % 360.0)
    return sorted(angles), radius


def bisectors(shares):
    """The angles of the slices' bisectors, in degrees, for the SHARES in
    percent in the order the pie draws them."""
    expected, before = [], 0.0
    for share in shares:
        expected.append(3.6 * (before + share / 2.0))
        before += share
    return expected


def main():
    folder, name = sys.argv[1], sys.argv[2]
    expected = bisectors([float(s) for s in sys.argv[3:]])
    angles, radius = label_angles(folder, name)
    faults = []
    if len(angles) != len(expected):
        faults.append('%s: %d label boxes at %s degrees, expected %d' % (name, len(angles), angles, len(expected)))
    else:
        for got, want in zip(angles, sorted(expected)):
            if abs(got - want) > TOLERANCE:
                faults.append('%s: a label box at %.1f degrees, expected %.1f' % (name, got, want))
    if not faults:
        print('%s: label boxes at %s degrees of a pie of radius %.0f pixels' %
              (name, ['%.1f' % a for a in angles], radius))
    return display_picture.report(faults)


if __name__ == '__main__':
    sys.exit(main())
