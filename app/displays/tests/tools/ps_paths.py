"""The stroked paths of a PostScript plot file, read by Ghostscript (an
independent PostScript interpreter) through a small prolog that prints the
vertices of each path before it is stroked, in the page's default
coordinates (points), so that a check can measure where lines lie instead of
looking at pixels.

  lines = polylines('file.PS')     # one list of (x, y) per subpath
  for width, line in strokes('file.PS'): ...   # the pen width (points) too
  axes = AxisFrame(lines, (1, 3), (1, 3))
  axes.data(x, y)                  # a page point in data coordinates
"""
import math
import os

import numpy as np
import subprocess
import tempfile

PROLOG = r"""
/stroke { (PATH) print
  { transform exch ( M ) print 20 string cvs print ( ) print 20 string cvs print }
  { transform exch ( L ) print 20 string cvs print ( ) print 20 string cvs print }
  { 6 {pop} repeat } { } pathforall (\n) print newpath } bind def
"""

# The same with the pen width of each stroke, in points, before its vertices.
WIDTH_PROLOG = r"""
/stroke { (PATH ) print currentlinewidth 0 dtransform dup mul exch dup mul add sqrt 20 string cvs print
  { transform exch ( M ) print 20 string cvs print ( ) print 20 string cvs print }
  { transform exch ( L ) print 20 string cvs print ( ) print 20 string cvs print }
  { 6 {pop} repeat } { } pathforall (\n) print newpath } bind def
"""

# A line at least this part of the longest one is the page frame or the label
# band, not an axis; an axis is at least AXIS_PART of it.
FRAME_PART = 0.97
AXIS_PART = 0.3


def _stroke_rows(ps, prolog_text):
    with tempfile.NamedTemporaryFile('w', suffix='.ps', delete=False) as f:
        f.write(prolog_text)
        prolog = f.name
    try:
        out = subprocess.run(['gs', '-q', '-dNODISPLAY', '-dNOSAFER', '-dBATCH', '-dNOPAUSE', prolog, ps],
                             capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout
    finally:
        os.unlink(prolog)
    return [row.split()[1:] for row in out.splitlines() if row.startswith('PATH')]


def _subpaths(words):
    lines = []
    for k in range(0, len(words) - 2, 3):
        point = (float(words[k + 1]), float(words[k + 2]))
        if words[k] == 'M':
            lines.append([point])
        elif lines:
            lines[-1].append(point)
    return lines


def polylines(ps):
    """The subpaths of every stroke of the file (all pages), each a list of
    (x, y) vertices; curves are left out."""
    lines = []
    for words in _stroke_rows(ps, PROLOG):
        lines += _subpaths(words)
    return lines


def strokes(ps):
    """The subpaths of every stroke with the stroke's pen width in points:
    (width, vertices) pairs."""
    return [(float(words[0]), line) for words in _stroke_rows(ps, WIDTH_PROLOG) for line in _subpaths(words[1:])]


def _length(a, b):
    return math.hypot(b[0] - a[0], b[1] - a[1])


class AxisFrame:
    """The two axis lines of a graph (the longest straight horizontal and
    vertical segments that are not the page frame) and the map from page
    points to data by the axis limits the command file fixed. The picture
    stands upright on its sheet: the data X axis runs along the page's x."""

    def __init__(self, lines, x_limits, y_limits):
        segments = [(a, b) for line in lines for a, b in zip(line, line[1:])]
        longest = max(_length(a, b) for a, b in segments)

        def axis(straight):
            found = [(a, b) for a, b in segments
                     if straight(a, b) and AXIS_PART * longest <= _length(a, b) < FRAME_PART * longest]
            return max(found, key=lambda s: _length(*s))

        h = axis(lambda a, b: abs(a[1] - b[1]) < 1e-3)
        v = axis(lambda a, b: abs(a[0] - b[0]) < 1e-3)
        self.origin = (v[0][0], h[0][1])
        # Ghostscript's device space may run downward: the far end of each
        # axis is the one away from the origin, whichever way that is.
        self.ends = (max((h[0][0], h[1][0]), key=lambda x: abs(x - self.origin[0])),
                     max((v[0][1], v[1][1]), key=lambda y: abs(y - self.origin[1])))
        self.x_limits, self.y_limits = x_limits, y_limits
        self.longest = longest

    def data(self, px, py):
        """The data point at page point (px, py)."""
        u = (px - self.origin[0]) / (self.ends[0] - self.origin[0])
        w = (py - self.origin[1]) / (self.ends[1] - self.origin[1])
        (x0, x1), (y0, y1) = self.x_limits, self.y_limits
        return x0 + u * (x1 - x0), y0 + w * (y1 - y0)


def box_groups(boxes, gap):
    """The boxes (x0, x1, y0, y1) joined into groups of those at most GAP
    apart either way, each a list of the boxes' indices, in the order of
    their first members."""
    parent = list(range(len(boxes)))

    def root(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i
    for i, a in enumerate(boxes):
        for j in range(i + 1, len(boxes)):
            b = boxes[j]
            if max(a[0] - b[1], b[0] - a[1]) <= gap and max(a[2] - b[3], b[2] - a[3]) <= gap:
                parent[root(i)] = root(j)
    groups = {}
    for i in range(len(boxes)):
        groups.setdefault(root(i), []).append(i)
    return list(groups.values())


def text_groups(ps, small=7.0, gap=2.2, with_dots=False):
    """The small strokes of the file (a character's, a marker's, a tick's:
    less than SMALL points either way) joined into groups of those at most
    GAP points apart, as the characters of one label are; for each group its
    length and thickness along its own main directions (points), its centre,
    its count of strokes and the most vertices of one of them (a text's
    characters bend; the pieces a surface's mesh leaves between hidden parts
    are straight). A group as thick as two lines of text is two texts drawn over
    each other. WITH_DOTS adds the centres of the group's dots (strokes
    less than a point either way: decimal points, colons)."""
    parts = [np.array(line) for _, line in strokes(ps)]
    parts = [p for p in parts if np.ptp(p[:, 0]) < small and np.ptp(p[:, 1]) < small]
    boxes = [(p[:, 0].min(), p[:, 0].max(), p[:, 1].min(), p[:, 1].max()) for p in parts]
    found = []
    for members in ([parts[i] for i in group] for group in box_groups(boxes, gap)):
        points = np.vstack(members)
        centred = points - points.mean(axis=0)
        _, _, directions = np.linalg.svd(centred, full_matrices=False)
        along = centred @ directions.T
        group = (float(np.ptp(along[:, 0])), float(np.ptp(along[:, 1])), tuple(points.mean(axis=0)),
                 len(members), max(len(p) for p in members))
        if with_dots:
            group += ([tuple(p.mean(axis=0)) for p in members if np.ptp(p[:, 0]) < 1 and np.ptp(p[:, 1]) < 1],)
        found.append(group)
    return found
