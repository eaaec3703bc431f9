#!/usr/bin/python3
"""Bar and pie charts of the graph library drawn as a user's program draws
them (the sample program's charts cases onto the PostScript device),
rendered by Ghostscript and checked by content.

  check_charts.py SAMPLE_PROGRAM [KEEP_FOLDER]

Each case is known here from its description in samples/charts_*.cpp, not
from the program: bar heights and pie angles are worked out here from the
data.

1. charts_bars: the top of every drawn bar where its end value lies (within
   two pixels), the empty bar blank inside, the hatched bars partly inked
   with lines along their hatch direction, the filled bar solid, nothing
   where the undefined bar would stand, the horizontal bar ending at its
   end value, the legend's hatched and filled boxes.
2. charts_pie: along circles around the centre the solid segment spans its
   angles (within 1.5 degrees), the empty segments are blank between their
   radial edges and the hatched ones partly inked; every boundary drawn as
   a radial line at its angle; the label of the solid segment on a blank
   box inside it; the narrow segment's label outside the rim.
3. charts_pie_column: the outside labels' near sides in two columns at
   their distance from the centre, the exploded segments leaving the
   centre blank, nothing but leaders between the rim and the columns, the
   filled segment solid.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_picture import Scale, run_checks  # noqa: E402

LOW, HIGH = 0.15, 0.85
PIXEL = 0.0013  # a page length of one pixel or a little more


def top_of_ink(picture, x0, x1, y0, y1):
    """The highest page y with ink in the columns x0..x1 between y0 and y1."""
    ink = picture.ink(x0, y0, x1, y1)
    rows = np.nonzero(ink.any(axis=1))[0]
    if len(rows) == 0:
        return None
    # Row 0 of the box is its top (the largest page y).
    return y1 - picture.page_units(rows[0])


def along_fraction(ink, shift):
    """The share of inked pixels whose neighbour at the (rows, columns) shift
    is inked too: high along the lines' direction, low across it."""
    dr, dc = shift
    h, w = ink.shape
    a = ink[max(dr, 0):h + min(dr, 0), max(dc, 0):w + min(dc, 0)]
    b = ink[max(-dr, 0):h + min(-dr, 0), max(-dc, 0):w + min(-dc, 0)]
    return float((a & b).sum()) / max(int(a.sum()), 1)


def check_bars(faults, picture):
    xs = Scale(LOW, HIGH, 0, 10)
    ys = Scale(LOW, HIGH, 0, 100)

    def box(x0, y0, x1, y1):
        return xs.page(x0), ys.page(y0), xs.page(x1), ys.page(y1)

    # Bar tops against the data, in the middle half of each bar.
    for name, x, top in [('empty', 1.5, 30), ('hatched', 3.5, 80), ('filled', 7.5, 55), ('cross-hatched', 9.0, 45)]:
        found = top_of_ink(picture, xs.page(x - 0.25), xs.page(x + 0.25), ys.page(2), ys.page(88))
        if found is None or abs(found - ys.page(top)) > 2 * PIXEL:
            faults.append('charts_bars: %s bar top at page y %s, data %g gives %.4f' %
                          (name, found, top, ys.page(top)))
    # The cross-hatched bar stands on 10, not on the axis.
    if not picture.blank_box(*box(8.6, 1, 9.4, 8.5)):
        faults.append('charts_bars: ink below the cross-hatched bar, which starts at 10')
    if not picture.blank_box(*box(1.1, 2, 1.9, 28)):
        faults.append('charts_bars: ink inside the empty bar')
    if not picture.blank_box(*box(5.1, 2, 5.9, 98)):
        faults.append('charts_bars: ink where the undefined bar would stand')
    filled = picture.ink_fraction(*box(7.1, 2, 7.9, 53))
    if filled < 0.97:
        faults.append('charts_bars: filled bar inked on only %.2f of its inside' % filled)
    hatched = picture.ink_fraction(*box(3.1, 2, 3.9, 78))
    cross = picture.ink_fraction(*box(8.6, 12, 9.4, 43))
    if not 0.05 < hatched < 0.5:
        faults.append('charts_bars: hatched bar inked on %.2f of its inside' % hatched)
    if not hatched < cross < 0.9:
        faults.append('charts_bars: cross-hatched bar inked on %.2f, single hatching %.2f' % (cross, hatched))
    # Hatch lines at 45 degrees: up and to the right is along them (rows
    # count downward in the picture).
    ink = picture.ink(*box(3.1, 2, 3.9, 78))
    along, across = along_fraction(ink, (-3, 3)), along_fraction(ink, (3, 3))
    if not along > 0.8 > 0.5 > across:
        faults.append('charts_bars: 45 degree hatching: %.2f along, %.2f across' % (along, across))
    # The horizontal bar: 89..95 in y, hatched at 135 degrees, ending at 4.
    ink = picture.ink(*box(0.2, 89.5, 3.8, 94.5))
    along, across = along_fraction(ink, (3, 3)), along_fraction(ink, (-3, 3))
    if not along > 0.8 > 0.5 > across:
        faults.append('charts_bars: horizontal bar hatching: %.2f along 135 degrees, %.2f across' % (along, across))
    right = picture.ink(*box(3.5, 91, 4.5, 93)).any(axis=0)
    columns = np.nonzero(right)[0]
    end = xs.page(3.5) + picture.page_units(columns[-1]) if len(columns) else None
    if end is None or abs(end - xs.page(4)) > 2 * PIXEL:
        faults.append('charts_bars: horizontal bar ends at page x %s, data 4 gives %.4f' % (end, xs.page(4)))
    if not picture.blank_box(*box(4.3, 89, 9.8, 95)):
        faults.append('charts_bars: ink right of the horizontal bar')
    # Legend: boxes 0.05 wide and 0.025 high from x 0.625, first at y 0.97,
    # the next 1.5 character heights (0.0375) lower; texts from x 0.7.
    legend_hatched = picture.ink_fraction(0.63, 0.972, 0.67, 0.993)
    legend_filled = picture.ink_fraction(0.63, 0.9345, 0.67, 0.9555)
    if not 0.05 < legend_hatched < 0.5:
        faults.append('charts_bars: hatched legend box inked on %.2f' % legend_hatched)
    if legend_filled < 0.97:
        faults.append('charts_bars: filled legend box inked on %.2f' % legend_filled)
    if not picture.inked_box(0.7, 0.97, 0.85, 0.995) or not picture.inked_box(0.7, 0.9325, 0.85, 0.9575):
        faults.append('charts_bars: legend texts missing')


PIE_BOUNDS = [0, 144, 234, 306, 342, 358.2, 360]


def circle_ink(picture, radius, degrees, reach=PIXEL / 2, centre=(0.5, 0.5)):
    """Whether the picture is inked at the point of the circle around the
    centre at that angle (within reach of it)."""
    a = math.radians(degrees)
    x, y = centre[0] + radius * math.cos(a), centre[1] + radius * math.sin(a)
    return picture.inked_box(x - reach, y - reach, x + reach, y + reach)


def pixels_as_degrees(picture, radius, pixels):
    return math.degrees(picture.page_units(pixels) / radius)


def check_pie(faults, picture):
    # The solid segment: the inked run from 0 degrees ends at its boundary,
    # 144 degrees, within the width of the line and the sampled point.
    for radius in (0.12, 0.16):
        samples = [(d / 4.0, circle_ink(picture, radius, d / 4.0)) for d in range(0, 1440)]
        line = pixels_as_degrees(picture, radius, 4)
        solid = [a for a, inked in samples if inked and a < 150]
        first_gap = next((a for a, inked in samples if not inked), None)
        if first_gap is None or abs(first_gap - 144) > 1.0 + line or len(solid) < 0.95 * 144 * 4:
            faults.append('charts_pie: solid segment at radius %g ends at %s degrees, not 144' % (radius, first_gap))
    # The other segments, on circles inside the labels (which reach in to
    # about 0.075 from the centre): empty, hatched, cross-hatched.
    for radius in (0.05, 0.065):
        samples = [(d / 4.0, circle_ink(picture, radius, d / 4.0)) for d in range(0, 1440)]
        line = pixels_as_degrees(picture, radius, 4)
        for name, lo, hi, (least, most) in [('Concrete', 144, 234, (0, 0)), ('Timber', 234, 306, (0.08, 0.7)),
                                            ('Glass', 306, 342, (0.15, 0.9)), ('Plastic', 342, 358.2, (0, 0))]:
            inside = [inked for a, inked in samples if lo + line < a < hi - line]
            share = sum(inside) / len(inside)
            if not least <= share <= most:
                faults.append('charts_pie: %s segment at radius %g inked on %.2f of its arc' % (name, radius, share))
    # Every boundary is a radial line at its angle: a point of it off by
    # two pixels at the rim (0.4 degrees) is missed.
    for bound in PIE_BOUNDS[:-1]:
        on = [circle_ink(picture, r / 100.0, bound, PIXEL) for r in range(3, 29)]
        if sum(on) < 0.9 * len(on):
            faults.append('charts_pie: boundary at %g degrees inked on %d of %d points' % (bound, sum(on), len(on)))
    # The rim.
    rim = [circle_ink(picture, 0.3, d, PIXEL) for d in range(0, 360, 3)]
    if sum(rim) < len(rim):
        faults.append('charts_pie: rim inked at %d of %d angles' % (sum(rim), len(rim)))
    # The solid segment's label stands on a blank box near the rim on its
    # bisector (72 degrees).
    a = math.radians(72)
    cx, cy = 0.5 + 0.24 * math.cos(a), 0.5 + 0.24 * math.sin(a)
    label = picture.ink_fraction(cx - 0.04, cy - 0.015, cx + 0.04, cy + 0.015)
    if not 0.02 < label < 0.6:
        faults.append('charts_pie: label box of the solid segment inked on %.2f' % label)
    # The narrow segment (bisector 359.1 degrees) is labelled outside the
    # rim to the right; nothing is drawn outside the rim on the far left,
    # above and below.
    if not picture.inked_box(0.82, 0.47, 0.98, 0.53):
        faults.append('charts_pie: no label right of the narrow segment')
    for name, box in [('left', (0.0, 0.2, 0.18, 0.8)), ('above', (0.2, 0.82, 0.8, 1.0)),
                      ('below', (0.2, 0.0, 0.8, 0.18))]:
        if not picture.blank_box(*box):
            faults.append('charts_pie: ink outside the pie %s' % name)


def strongest_column(picture, x0, x1, y0, y1):
    """The page x of the most inked pixel column of the box."""
    ink = picture.ink(x0, y0, x1, y1)
    return x0 + picture.page_units(int(np.argmax(ink.sum(axis=0))))


def check_pie_column(faults, picture):
    centre = (0.45, 0.5)
    # The near sides of the outside labels stand in two columns, 0.35 from
    # the centre at x 0.45: the frames' right sides at 0.1, left sides at 0.8.
    for name, (x0, x1), want in [('left', (0.03, 0.17), 0.1), ('right', (0.72, 0.88), 0.8)]:
        found = strongest_column(picture, x0, x1, 0.15, 0.85)
        if abs(found - want) > 2 * PIXEL:
            faults.append('charts_pie_column: %s label column at page x %.4f, not %g' % (name, found, want))
    # Every segment is moved out by 0.01 along its bisector (none is wider
    # than 108 degrees): the pie's centre itself is left blank.
    if not picture.blank_box(0.447, 0.497, 0.453, 0.503):
        faults.append('charts_pie_column: ink at the centre of the exploded pie')
    # The labels are outside: the ring between the rim (0.25 from centres
    # at most 0.01 away) and the columns carries only leaders and arrows.
    ring = [circle_ink(picture, 0.3, d, PIXEL, centre) for d in range(0, 360, 2)]
    if sum(ring) > 0.4 * len(ring):
        faults.append('charts_pie_column: ring outside the rim inked at %d of %d angles' % (sum(ring), len(ring)))
    # Segment C (20 angle units from 180 to 234 degrees) is filled.
    solid = [circle_ink(picture, 0.15, d, PIXEL / 2, centre) for d in range(185, 230)]
    if sum(solid) < len(solid):
        faults.append('charts_pie_column: filled segment C inked at %d of %d angles' % (sum(solid), len(solid)))


CASES = [('charts_bars', check_bars), ('charts_pie', check_pie), ('charts_pie_column', check_pie_column)]


def main():
    return run_checks('graph-charts-', CASES, __doc__)


if __name__ == '__main__':
    sys.exit(main())
