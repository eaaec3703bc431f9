#!/usr/bin/python3
"""Contour lines of the graph and surface library drawn as a user's program
draws them (the sample program's contours cases onto the PostScript device),
rendered by Ghostscript and checked where the functions put their level sets.

  check_contours.py SAMPLE_PROGRAM [KEEP_FOLDER]

Each case is known here from its description in samples/contours_*.cpp: the
level sets are worked out from the functions, not read from the program.

1. contours_paraboloid: x^2 + y^2 at 0.15, 0.45, 0.75 over the default page
   area: ink all around the three rings of page radius 0.35 sqrt(c) (but for
   the gaps of their labels), each ring carrying a label (ink beside the
   ring), blank between the rings, inside the smallest and outside the
   largest.
2. contours_hole: the same paraboloid with a block of undefined values: no
   ink over the cells touching them, the rings inked elsewhere.
3. contours_limitstate: g = 3 - x - y^2 / 4 at -2, 0, 2: ink along the three
   parabolas x = 3 - c - y^2 / 4, blank along the parabolas of the levels
   halfway between them.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from graph_picture import Scale, run_checks  # noqa: E402

LOW, HIGH = 0.15, 0.85
LINE = 0.003  # a pixel or two around a line
LEVELS = [0.15, 0.45, 0.75]


def page_of(x, y):
    return 0.5 + 0.35 * x, 0.5 + 0.35 * y


def ring_points(c, count=360):
    r = math.sqrt(c)
    for k in range(count):
        a = 2.0 * math.pi * k / count
        yield a, page_of(r * math.cos(a), r * math.sin(a))


def inked_near(picture, px, py, d=LINE):
    return picture.inked_box(px - d, py - d, px + d, py + d)


def check_rings(faults, picture, case, skip=lambda x, y: False):
    for c in LEVELS:
        points = [(a, p) for a, p in ring_points(c) if not skip(*p)]
        inked = sum(1 for _, (px, py) in points if inked_near(picture, px, py))
        # The labels' gaps (text strokes fill part of them) take up to a
        # tenth or so of a short ring.
        if inked < 0.85 * len(points):
            faults.append('%s: ring %g inked at %d of %d points' % (case, c, inked, len(points)))
        # The label: ink beside the ring, across it from the line by more
        # than the line's width, within half a character height.
        r = 0.35 * math.sqrt(c)
        beside = 0
        for a, _ in points:
            for dr in (-0.008, 0.008):
                px, py = 0.5 + (r + dr) * math.cos(a), 0.5 + (r + dr) * math.sin(a)
                if not skip(px, py) and inked_near(picture, px, py, 0.002):
                    beside += 1
        if beside == 0:
            faults.append('%s: no label beside ring %g' % (case, c))


def check_between(faults, picture, case, skip=lambda x, y: False):
    for c in [0.5 * (LEVELS[0] + LEVELS[1]), 0.5 * (LEVELS[1] + LEVELS[2]), 0.03, 1.0]:
        for _, (px, py) in ring_points(c, 180):
            if skip(px, py) or not (LOW < px < HIGH and LOW < py < HIGH):
                continue
            if inked_near(picture, px, py):
                faults.append('%s: ink at (%.3f, %.3f) on the level %g, between the drawn levels' % (case, px, py, c))
                return
    for box in [(LOW, LOW, LOW + 0.05, LOW + 0.05), (HIGH - 0.05, HIGH - 0.05, HIGH, HIGH), (0.47, 0.47, 0.53, 0.53)]:
        if not picture.blank_box(*box):
            faults.append('%s: ink in the empty box %s' % (case, box))


def check_paraboloid(faults, picture):
    check_rings(faults, picture, 'contours_paraboloid')
    check_between(faults, picture, 'contours_paraboloid')


# The cells touching the undefined grid points (x 0.1..0.5, y -0.5..0.5 on a
# grid of spacing 0.05): x 0.05..0.55, y -0.55..0.55; a label box centred on
# a line beside them reaches in by at most a character height.
HOLE = (page_of(0.05, -0.55), page_of(0.55, 0.55))


def in_hole(px, py, margin=0.0):
    (x0, y0), (x1, y1) = HOLE
    return x0 - margin <= px <= x1 + margin and y0 - margin <= py <= y1 + margin


def check_hole(faults, picture):
    (x0, y0), (x1, y1) = HOLE
    m = 0.016
    if not picture.blank_box(x0 + m, y0 + m, x1 - m, y1 - m):
        faults.append('contours_hole: ink over the undefined values')
    near = lambda px, py: in_hole(px, py, 0.02)  # noqa: E731
    check_rings(faults, picture, 'contours_hole', skip=near)
    check_between(faults, picture, 'contours_hole', skip=near)


def check_limitstate(faults, picture):
    xs = Scale(LOW, HIGH, -1.0, 5.0)
    ys = Scale(LOW, HIGH, -4.0, 4.0)

    def parabola(c):
        for k in range(161):
            y = -3.9 + 7.8 * k / 160
            x = 3.0 - c - y * y / 4.0
            if -0.95 < x < 4.95:
                yield xs.page(x), ys.page(y)

    for c in (-2.0, 0.0, 2.0):
        points = list(parabola(c))
        inked = sum(1 for px, py in points if inked_near(picture, px, py))
        if inked < 0.9 * len(points):
            faults.append('contours_limitstate: level %g inked at %d of %d points' % (c, inked, len(points)))
    for c in (-1.0, 1.0, 3.0):
        for px, py in parabola(c):
            if inked_near(picture, px, py):
                faults.append('contours_limitstate: ink at (%.3f, %.3f) on the level %g between the lines' %
                              (px, py, c))
                break


CASES = [('contours_paraboloid', check_paraboloid), ('contours_hole', check_hole),
         ('contours_limitstate', check_limitstate)]


def main():
    return run_checks('graph-contours-', CASES, __doc__)


if __name__ == '__main__':
    sys.exit(main())
