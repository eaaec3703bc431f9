"""Checks the event display's pictures drawn by the program into PostScript
plot files, rendered by Ghostscript (an independent PostScript interpreter).

  check_event_picture.py CASE FOLDER NAME [REFERENCE]

checks FOLDER/NAME.PS (and reads FOLDER/REFERENCE.PS for the case row12).

The boxes of the diagram are found in the picture as pairs of equal
parallel edges (the two long sides of a box, a box's width apart), and their
places and sizes are compared with the layout: a box of two lines is 0.1083
wide and 0.0667 high, boxes of a union line stand 0.1417 apart, lines and
the boxes of an intersection column 0.0833, all times the diagram's scale.
The picture's unit (pixels per unit of the display's 0..1 picture) is taken
from the boxes themselves, so that the checks do not depend on where the
drawing library places the picture on the sheet. The page is rendered
upright by display_picture.py; here it is read back as the sheet lies, the
picture's x down the rows and its y along the columns.

Cases:
  union13   one layer, a union of 13 single events: lines of 6, 6 and 1,
            centred one above the other, the first line on top
  union61   one layer, a union of 61: the first 60 in 10 lines of 6
  row12     several layers, a union of 12: one row at half scale, its pitch
            half that of the union of 13 (REFERENCE) and centred on the
            same x as that union's lines
  column    several layers, an intersection of a single event and a union
            of 4: the single box above the union's four, 0.0833 apart, and
            the rails of the column 2 x 0.1417 either side of the centre,
            running from one row to the other
Exit code 0 when every check holds; the faults are printed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import numpy as np  # noqa: E402

BOX_WIDTH, BOX_HEIGHT = 0.1083, 0.0667
PITCH, ROW = 0.1417, 0.0833


def ink_of(folder, name):
    """The inked pixels of the first page of FOLDER/NAME.PS, as the sheet
    lies: the upright picture turned back."""
    upright = np.any(display_picture.render_page(folder, name, 1).image < 128, axis=-1)
    return upright.T[:, ::-1]


def runs(ink, min_length):
    """Runs of ink down each column: (first row, last row, column)."""
    found = []
    for c in range(ink.shape[1]):
        column = ink[:, c]
        edges = np.flatnonzero(np.diff(np.concatenate(([0], column.astype(np.int8), [0]))))
        for start, stop in zip(edges[::2], edges[1::2]):
            if stop - start >= min_length:
                found.append((int(start), int(stop - 1), c))
    return found


def edges(ink, min_length=15):
    """Straight edges along x: runs of the same rows in neighbouring columns
    (a line a few pixels thick) merged into one, at their mean column."""
    merged = []
    for r0, r1, c in sorted(runs(ink, min_length), key=lambda r: (r[0], r[1], r[2])):
        last = merged[-1] if merged else None
        if last and abs(last[0] - r0) <= 1 and abs(last[1] - r1) <= 1 and c - last[3] == 1:
            last[2].append(c)
            last[3] = c
        else:
            merged.append([r0, r1, [c], c])
    return [(r0, r1, float(np.mean(cs))) for r0, r1, cs, _ in merged]


def boxes(ink):
    """Boxes: two edges of the same rows whose distance is the box's height
    for its width; (centre row, centre column, width, height), in order of
    their columns from the picture's top (largest y) down, then of rows."""
    found = []
    lines = edges(ink)
    used = set()
    for i, (r0, r1, c) in enumerate(lines):
        width = r1 - r0
        for j, (s0, s1, d) in enumerate(lines):
            if j <= i or j in used or i in used:
                continue
            if abs(s0 - r0) <= 1 and abs(s1 - r1) <= 1 and \
                    abs(abs(d - c) / width - BOX_HEIGHT / BOX_WIDTH) < 0.08:
                found.append(((r0 + r1) / 2.0, (c + d) / 2.0, float(width), abs(d - c)))
                used.update((i, j))
    return sorted(found, key=lambda b: (-round(b[1]), b[0]))


def lines_of(found, tolerance):
    """The boxes grouped by their column (one group per line of a union or
    row of a layout), from the top line down."""
    groups = []
    for b in found:
        if groups and abs(groups[-1][0][1] - b[1]) <= tolerance:
            groups[-1].append(b)
        else:
            groups.append([b])
    return [sorted(g, key=lambda b: b[0]) for g in groups]


class Checks:
    def __init__(self):
        self.faults = []

    def near(self, what, value, expected, tolerance):
        if not abs(value - expected) <= tolerance:
            self.faults.append('%s: %.2f, expected %.2f +- %.2f' % (what, value, expected, tolerance))

    def equal(self, what, value, expected):
        if value != expected:
            self.faults.append('%s: %r, expected %r' % (what, value, expected))


def unit(found, scale):
    """Pixels per picture unit, from the widths of the boxes."""
    return float(np.median([b[2] for b in found])) / (BOX_WIDTH * scale)


def check_union_lines(checks, found, per_line):
    """Lines of boxes a pitch apart, each centred on the same x, the lines a
    row apart."""
    u = unit(found, 1.0)
    groups = lines_of(found, 0.25 * ROW * u)
    checks.equal('boxes per line', [len(g) for g in groups], per_line)
    if [len(g) for g in groups] != per_line:
        return u, None
    centre = np.mean([b[0] for b in groups[0]])
    for k, g in enumerate(groups):
        for i in range(1, len(g)):
            checks.near('line %d: pitch of boxes %d and %d' % (k + 1, i, i + 1), g[i][0] - g[i - 1][0],
                        PITCH * u, 1.5)
        checks.near('line %d: centre' % (k + 1), np.mean([b[0] for b in g]), centre, 1.5)
        if k > 0:
            checks.near('line %d: below line %d' % (k + 1, k), groups[k - 1][0][1] - g[0][1], ROW * u, 1.5)
        for b in g:
            checks.near('line %d: box height' % (k + 1), b[3], BOX_HEIGHT * u, 1.5)
    return u, centre


def main():
    case, folder, name = sys.argv[1], sys.argv[2], sys.argv[3]
    checks = Checks()
    ink = ink_of(folder, name)
    found = boxes(ink)
    if case == 'union13':
        check_union_lines(checks, found, [6, 6, 1])
    elif case == 'union61':
        check_union_lines(checks, found, [6] * 10)
    elif case == 'row12':
        reference = boxes(ink_of(folder, sys.argv[4]))
        u, centre = check_union_lines(Checks(), reference, [6, 6, 1])
        checks.equal('boxes in the row', len(lines_of(found, 0.25 * ROW * u)), 1)
        checks.equal('boxes', len(found), 12)
        if len(found) == 12 and centre is not None:
            for i in range(1, 12):
                checks.near('pitch at boxes %d and %d' % (i, i + 1), found[i][0] - found[i - 1][0],
                            0.5 * PITCH * u, 1.5)
            for b in found:
                checks.near('box width at half scale', b[2], 0.5 * BOX_WIDTH * u, 1.5)
            # The row runs from 0.075 + 0.035425 to 0.075 + 11.5 x 0.07085:
            # its middle lies at x = 0.5001, where the union's lines are.
            checks.near('middle of the row', (found[0][0] + found[-1][0]) / 2, centre + 0.0001 * u, 1.5)
    elif case == 'column':
        u = unit(found, 1.0)
        groups = lines_of(found, 0.25 * ROW * u)
        checks.equal('boxes per row', [len(g) for g in groups], [1, 4])
        if [len(g) for g in groups] == [1, 4]:
            single, union = groups
            centre = single[0][0]
            checks.near('rows apart', single[0][1] - union[0][1], ROW * u, 1.5)
            checks.near('union centred under the single event', np.mean([b[0] for b in union]), centre, 1.5)
            # The rails: ink all the way between the two rows, 2 x 0.1417
            # to either side of the centre.
            top, bottom = int(round(single[0][1])), int(round(union[0][1]))
            for side in (-1, 1):
                row = int(round(centre + side * 2 * PITCH * u))
                band = ink[row - 2:row + 3, bottom:top + 1]
                inked = np.mean(np.any(band, axis=0))
                checks.near('rail at %+d: inked share between the rows' % side, inked, 1.0, 0.02)
    else:
        print('unknown case ' + case)
        return 2
    for fault in checks.faults:
        print('FAILED: %s: %s' % (case, fault))
    if not checks.faults:
        print('%s: %d boxes as laid out' % (case, len(found)))
    return 1 if checks.faults else 0


if __name__ == '__main__':
    sys.exit(main())
