#!/usr/bin/python3
"""Runs the test page program as a user runs it and reads its command file
back with cmdfile_reader.py.

  check_command_file.py PAGE_PROGRAM

The page is known here from its description (the shapes in window
coordinates, the windows and viewports of its two pages), not from the
program: every expected point is taken through window -> viewport -> NDC
here, the hatch lines are worked out with Shapely from the hatch angles and
spacing, and the points the file holds are taken to NDC through the window
and viewport items the file holds.

1. The page into a named file: the pages, pictures and the close item in
   order; the window and viewport items; the colour definitions (by
   red/green/blue and by hue/lightness/saturation through colorsys); the
   nine line types between their ends; the nine markers at their places;
   the device polygons' boundaries; every hatched polygon's lines against
   Shapely's; each text's strokes inside its box and spanning it; the line
   and polygons clipped at the window's edge and nothing outside it; the
   logo inside its box; the second page's hatch, star and centred title.
2. No name given: the driver's prompt on standard output, the name typed on
   standard input used whole (blanks inside kept).
3. The page three times: items run on across many records, pictures
   numbered on.
4. A file that cannot be opened: "Error when opening file", error 13, exit 1.
5. Both pages drawn as PNG pictures by cmdfile_to_png.py: ink where each
   shape is, background where nothing is (between the shapes, outside the
   viewport, beyond the window edge where the clipped shapes would go on).
6. A full disk (a tmpfs of 12 KiB in a mount namespace of its own where that
   can be made, else /dev/full): error 23 with the value -1, exit code 1, and
   never the success line.
7. A device number outside 1..64: the usage, exit code 2.
"""
import colorsys
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
from shapely import affinity  # noqa: E402
from shapely.geometry import LineString, Polygon, box  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdfile_reader  # noqa: E402
import cmdfile_to_png  # noqa: E402

SUCCESS = 'Command file closed'


def f32(x):
    """X rounded to single precision, as the package holds it."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---------------------------------------------------------------------------
# The page's description.

class PageFrame:
    """Window and viewport of a page: limits (lo, hi) of x and y."""

    def __init__(self, window, viewport):
        self.window = window
        self.viewport = viewport

    def ndc(self, x, y):
        (wx0, wx1), (wy0, wy1) = self.window
        (vx0, vx1), (vy0, vy1) = self.viewport
        return (vx0 + (x - wx0) / (wx1 - wx0) * (vx1 - vx0), vy0 + (y - wy0) / (wy1 - wy0) * (vy1 - vy0))

    def items(self):
        """The window and viewport as the device receives them: width and
        centre of x and y."""
        def wc(limits):
            return [w for lo, hi in limits for w in (hi - lo, (lo + hi) / 2)]
        return wc(self.window), wc(self.viewport)

    def window_box(self):
        (x0, x1), (y0, y1) = self.window
        return box(x0, y0, x1, y1)


FIRST = PageFrame(((0.0, 1.2), (0.0, 1.0)), ((0.04, 0.96), (0.1, 0.9)))
SECOND = PageFrame(((-0.5, 0.5), (-0.5, 0.5)), ((0.2, 0.8), (0.2, 0.8)))

# Colours: 2-4 by red/green/blue, 5-6 by hue/lightness/saturation, 7-8 the
# logo's; a component c reaches the device as int(c * 255).
RGB_COLOURS = {2: (1.0, 0.0, 0.0), 3: (0.0, 0.6, 0.0), 4: (0.0, 0.0, 1.0)}
HLS_COLOURS = {5: (30.0, 0.5, 1.0), 6: (270.0, 0.4, 0.8)}
LOGO_COLOURS = {7: (0.048, 0.254, 0.603), 8: (0.273, 0.605, 0.137)}

LINE_TYPE_ROWS = [(t, 0.96 - 0.025 * (t - 1)) for t in range(1, 10)]  # from x 0.04 to 0.3
MARKERS = [(m, 0.06 + 0.03 * m, 0.71) for m in range(0, 9)]
HATCH_DEGREES = {3: 135.0, 4: 90.0, 5: 45.0, 6: 0.0, 7: 157.5, 8: 112.5, 9: 67.5, 10: 22.5}
HATCH_SPACING = 0.01


def page_squares():
    """(polygon type, colour, the square) of the two rows of squares."""
    squares = []
    for t in range(1, 11):
        x = 0.04 + 0.11 * ((t - 1) % 5)
        y = 0.5 if t <= 5 else 0.38
        squares.append((t, 3 if t <= 5 else 6, box(x, y, x + 0.09, y + 0.09)))
    return squares


CLIPPED_LINE = ((1.02, 0.21), (1.38, 0.3))
CLIPPED_TRIANGLE = Polygon([(1.05, 0.85), (1.3, 0.9), (1.1, 1.1)])
CLIPPED_SQUARE = box(0.6, -0.05, 0.75, 0.08)  # fill index 5


def page_texts():
    """(colour, origin, angle in degrees, w, h, text) of the first page's
    texts, in the order drawn."""
    texts = []
    for font in range(8):
        texts.append((2, (0.62, 0.94 - 0.045 * font), 0.0, 0.02, 0.028, 'Kestra %d' % font))
        texts.append((5, (0.04 + 0.065 * font, 0.06), 30.0, 0.016, 0.022, 'Font %d' % font))
        texts.append((6, (0.68 + 0.045 * font, 0.14), 90.0, 0.016, 0.022, 'Font %d' % font))
    return texts


# The logo: height 0.22 with its lower right corner at (1.18, 0.36).
LOGO_HEIGHT = 0.22
LOGO_BOX = box(1.18 - LOGO_HEIGHT * 376 / 588, 0.36, 1.18, 0.36 + LOGO_HEIGHT)

OCTAGON = Polygon([(0.3 * math.cos(math.pi * (0.125 + 0.25 * k)), 0.3 * math.sin(math.pi * (0.125 + 0.25 * k)))
                   for k in range(8)])
STAR = [(0.45 * math.cos(math.pi * 0.25 * k), 0.45 * math.sin(math.pi * 0.25 * k)) for k in range(8)]
TITLE = ((0.0, 0.4), 0.04, 0.06, 'PAGE 2')  # centred: justification (0.5, 0.5)


# ---------------------------------------------------------------------------
# What the file holds, taken to NDC through the file's own window and
# viewport items.

class Run:
    """The items between two colour selections: the colour, the segments
    drawn (window and NDC ends, line type, fill group), the markers and the
    device polygons."""

    def __init__(self, colour, page):
        self.colour = colour
        self.page = page
        self.segments = []
        self.markers = []
        self.polygons = []


class Drawing:
    """The file's items as pages of runs."""

    def __init__(self, items):
        self.pictures = []  # (page, picture number) in order
        self.windows = []  # (page, window item reals)
        self.viewports = []
        self.colour_definitions = {}
        self.runs = []
        self.pages = 1
        self.closed = items[-1].word == cmdfile_reader.CLOSE_ITEM
        window = (1.0, 0.5, 1.0, 0.5)
        viewport = (1.0, 0.5, 1.0, 0.5)
        at = None
        line_type = 1
        fill_group = 0
        in_fill = False
        polygon = None
        run = Run(None, 1)
        self.runs.append(run)

        def ndc(p):
            return cmdfile_to_png.ndc_point(p[0], p[1], window, viewport)

        for item in items:
            point_like = item.type == 5 or (item.type == 8 and item.cls == 1)
            if not point_like:
                in_fill = False
            if item.type == 8 and item.cls == 4:
                if item.value < 255:
                    self.pages += 1
                continue
            if item.type == 10:
                if item.number:
                    self.pictures.append((self.pages, item.number))
                    line_type = 1
                continue
            if item.type == 4 and item.cls in (9, 11):
                reals = tuple(item.reals()[:4])
                if item.cls == 9:
                    viewport = reals
                    self.viewports.append((self.pages, reals))
                else:
                    window = reals
                    self.windows.append((self.pages, reals))
            elif item.type == 11 and item.cls == 0:
                run = Run(item.integers()[0], self.pages)
                self.runs.append(run)
            elif item.type == 11 and item.cls == 1:
                data = item.integers()
                for k in range((len(data) - 1) // 3):
                    self.colour_definitions[data[0] + k] = tuple(data[1 + 3 * k:4 + 3 * k])
            elif item.type == 12 and item.cls == 1:
                fill_group += 1
                in_fill = True
            elif item.type == 8 and item.cls == 1:
                line_type = item.value
            elif item.type == 8 and item.cls == 11:
                if item.value:
                    polygon = (item.value, [])
                else:
                    run.polygons.append(polygon)
                    polygon = None
            elif item.type == 8 and item.cls == 0:
                run.markers.append((item.value, at, ndc(at)))
            elif item.type == 5 and item.cls in (1, 3):
                p = tuple(item.point()[:2])
                if polygon is not None:
                    polygon[1].append((p, ndc(p)))
                elif item.cls == 3:
                    run.segments.append({'window': (at, p), 'ndc': (ndc(at), ndc(p)), 'type': line_type,
                                         'fill': fill_group if in_fill else 0})
                at = p

    def page_runs(self, page):
        return [r for r in self.runs if r.page == page and r.colour is not None]


def close(a, b, tolerance=2e-6):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def expected_hatch(shape, index):
    """The hatch lines of fill index INDEX across SHAPE (window
    coordinates): every line y' = k * spacing (y' = cos a y - sin a x) that
    meets it, cut by Shapely to the parts inside, in window coordinates."""
    degrees = HATCH_DEGREES[index]
    turned = affinity.rotate(shape, -degrees, origin=(0, 0))
    x0, y0, x1, y1 = turned.bounds
    lines = []
    for k in range(math.ceil(y0 / HATCH_SPACING) - 1, math.floor(y1 / HATCH_SPACING) + 2):
        t = k * HATCH_SPACING
        inside = turned.intersection(LineString([(x0 - 1, t), (x1 + 1, t)]))
        for piece in getattr(inside, 'geoms', [inside]):
            if piece.is_empty or piece.length == 0:
                continue
            back = affinity.rotate(piece, degrees, origin=(0, 0))
            lines.append(tuple(back.coords))
    return lines


def check_hatch(what, segments, shape, index, frame, faults):
    """The hatch lines drawn (SEGMENTS of one fill group) against Shapely's:
    each drawn line is one of them (both ends, in NDC), and each of them
    longer than a thousandth of a unit is drawn. Lines through a vertex may
    differ in their rounding: those are left out on both sides."""
    want = [tuple(frame.ndc(*p) for p in line) for line in expected_hatch(shape, index)]
    got = [s['ndc'] for s in segments]
    if not got:
        faults.append('%s: no hatch lines' % what)
        return
    tolerance = 2e-5

    def same(a, b):
        return (close(a[0], b[0], tolerance) and close(a[1], b[1], tolerance)) or \
               (close(a[0], b[1], tolerance) and close(a[1], b[0], tolerance))

    unmatched = [g for g in got if not any(same(g, w) for w in want) and math.dist(*g) > 1e-3]
    missing = [w for w in want if not any(same(g, w) for g in got) and math.dist(*w) > 1e-3]
    # A scan line that passes within rounding of a vertex may be drawn or not.
    if len(unmatched) > 2 or len(missing) > 2:
        faults.append('%s: %d hatch lines drawn, %d from Shapely; %d drawn lines not among them (%r), %d missing (%r)'
                      % (what, len(got), len(want), len(unmatched), unmatched[:2], len(missing), missing[:2]))
    for s in segments:
        if s['type'] != 1:
            faults.append('%s: hatch line in line type %d' % (what, s['type']))
            break


def text_box_faults(what, segments, origin, degrees, w, h, n, frame, justify=(0.0, 0.0)):
    """Faults of a software text's strokes: every end inside the text's box
    (along the base line from -w/4 to n w + w/4, up from -h/4 to 3h/4: the
    glyphs are half the character height), and the strokes reaching over
    most of it. Worked out in window coordinates; the strokes' NDC ends must
    be the window ends taken through the page's mapping."""
    faults = []
    if not segments:
        return ['%s: no strokes' % what]
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    ox = origin[0] - justify[0] * n * w * c + justify[1] * h * s
    oy = origin[1] - justify[0] * n * w * s - justify[1] * h * c
    along, up = [], []
    for seg in segments:
        for p, q in zip(seg['window'], seg['ndc']):
            dx, dy = p[0] - ox, p[1] - oy
            along.append(dx * c + dy * s)
            up.append(-dx * s + dy * c)
            if not close(frame.ndc(*p), q, 1e-5):
                faults.append('%s: stroke end %r is not at its NDC place %r' % (what, q, frame.ndc(*p)))
                return faults
    if min(along) < -w / 4 or max(along) > n * w + w / 4 or min(up) < -h / 4 or max(up) > 0.75 * h:
        faults.append('%s: strokes leave the box: along %.4f..%.4f (0..%.4f), up %.4f..%.4f (0..%.4f)'
                      % (what, min(along), max(along), n * w, min(up), max(up), h / 2))
    if max(along) - min(along) < 0.6 * n * w or max(up) - min(up) < 0.3 * h:
        faults.append('%s: strokes span only %.4f x %.4f of %.4f x %.4f'
                      % (what, max(along) - min(along), max(up) - min(up), n * w, h / 2))
    return faults


def check_first_page(drawing, faults):
    runs = drawing.page_runs(1)
    frame = FIRST
    # Every point of the first page inside the window (clipping), within
    # single-precision rounding.
    wx, wy = frame.window
    for r in runs:
        for seg in r.segments:
            for p in seg['window']:
                if not (wx[0] - 1e-6 <= p[0] <= wx[1] + 1e-6 and wy[0] - 1e-6 <= p[1] <= wy[1] + 1e-6):
                    faults.append('first page: a point outside the window: %r' % (p,))
                    return
    expected_colours = [1, 4] + [c for _, c, _ in page_squares()] + [t[0] for t in page_texts()] + [1, 4]
    got_colours = [r.colour for r in runs]
    if got_colours[:len(expected_colours)] != expected_colours:
        faults.append('first page: colour selections %r, the page makes %r' % (got_colours, expected_colours))
        return
    logo_runs = runs[len(expected_colours):]
    lines, markers = runs[0], runs[1]
    square_runs = runs[2:12]
    text_runs = runs[12:36]
    clipped_line, clipped_shapes = runs[36], runs[37]

    # Line types 1-9, one segment each.
    want = [(t, frame.ndc(0.04, y), frame.ndc(0.3, y)) for t, y in LINE_TYPE_ROWS]
    got = [(s['type'], s['ndc'][0], s['ndc'][1]) for s in lines.segments]
    if len(got) != len(want) or not all(g[0] == w[0] and close(g[1], w[1]) and close(g[2], w[2])
                                        for g, w in zip(got, want)):
        faults.append('line types: %r, expected %r' % (got, want))

    # Markers 0-8 at their places.
    got = [(m[0], m[2]) for m in markers.markers]
    want = [(m, frame.ndc(x, y)) for m, x, y in MARKERS]
    if len(got) != len(want) or not all(g[0] == w[0] and close(g[1], w[1]) for g, w in zip(got, want)):
        faults.append('markers: %r, expected %r' % (got, want))
    if markers.segments:
        faults.append('markers: %d lines drawn with the markers' % len(markers.segments))

    # Squares: interior codes 1 and 2 as device polygons, fill indexes 3-10
    # hatched (the command file neither hatches nor prefers patterns).
    for (t, _, square), r in zip(page_squares(), square_runs):
        what = 'polygon type %d' % t
        if t <= 2:
            if len(r.polygons) != 1 or r.polygons[0][0] != t or r.segments:
                faults.append('%s: not one device polygon of code %d: %r' % (what, t, r.polygons))
                continue
            points = r.polygons[0][1]
            got_shape = Polygon([q for _, q in points])
            want_shape = Polygon([frame.ndc(*p) for p in square.exterior.coords])
            if got_shape.symmetric_difference(want_shape).area > 2e-7:
                faults.append('%s: boundary %r' % (what, [q for _, q in points]))
        else:
            check_hatch(what, r.segments, square, t, frame, faults)

    # Texts.
    for (colour, origin, degrees, w, h, text), r in zip(page_texts(), text_runs):
        faults.extend(text_box_faults('text %r at %g degrees' % (text, degrees), r.segments, origin, degrees, w, h,
                                      len(text), frame))

    # The line clipped where it crosses x = 1.2.
    inside = LineString(CLIPPED_LINE).intersection(frame.window_box())
    want = [tuple(frame.ndc(*p) for p in inside.coords)]
    got = [s['ndc'] for s in clipped_line.segments]
    if len(got) != 1 or not (close(got[0][0], want[0][0]) and close(got[0][1], want[0][1])):
        faults.append('clipped line: %r, expected %r' % (got, want))

    # The solid triangle clipped at the corner, the hatched square at the
    # bottom edge.
    if len(clipped_shapes.polygons) != 1:
        faults.append('clipped triangle: %d device polygons' % len(clipped_shapes.polygons))
    else:
        code, points = clipped_shapes.polygons[0]
        got_shape = Polygon([q for _, q in points])
        want_shape = Polygon([frame.ndc(*p) for p in
                              CLIPPED_TRIANGLE.intersection(frame.window_box()).exterior.coords])
        if code != 2 or got_shape.symmetric_difference(want_shape).area > 2e-7:
            faults.append('clipped triangle: code %d boundary %r, expected %r'
                          % (code, list(got_shape.exterior.coords), list(want_shape.exterior.coords)))
    check_hatch('clipped square', clipped_shapes.segments, CLIPPED_SQUARE.intersection(frame.window_box()), 5,
                frame, faults)

    # The logo: device polygons in its colours inside its box, covering it.
    logo_points = [p for r in logo_runs for _, points in r.polygons for p, _ in points]
    colours = {r.colour for r in logo_runs}
    if not logo_points or not colours <= {0, 7, 8} or not {7, 8} <= colours:
        faults.append('logo: colours %r, %d points' % (colours, len(logo_points)))
    else:
        x0, y0, x1, y1 = LOGO_BOX.bounds
        xs, ys = [p[0] for p in logo_points], [p[1] for p in logo_points]
        if not (close((min(xs), min(ys), max(xs), max(ys)), (x0, y0, x1, y1), 0.02 * LOGO_HEIGHT)):
            faults.append('logo: points span %r, its box %r' % ((min(xs), min(ys), max(xs), max(ys)),
                                                                 LOGO_BOX.bounds))


def check_second_page(drawing, faults):
    runs = drawing.page_runs(2)
    frame = SECOND
    if [r.colour for r in runs] != [1, 3, 4, 2]:
        faults.append('second page: colour selections %r' % [r.colour for r in runs])
        return
    border, octagon, star, title = runs
    corners = [(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5), (-0.5, -0.5)]
    want = [(frame.ndc(*a), frame.ndc(*b)) for a, b in zip(corners, corners[1:])]
    got = [s['ndc'] for s in border.segments]
    if len(got) != 4 or not all(close(g[0], w[0]) and close(g[1], w[1]) for g, w in zip(got, want)):
        faults.append('second page frame: %r, expected %r' % (got, want))
    octagon_f32 = Polygon([(f32(x), f32(y)) for x, y in OCTAGON.exterior.coords])
    check_hatch('octagon', octagon.segments, octagon_f32, 5, frame, faults)
    want = [(frame.ndc(0, 0), frame.ndc(f32(x), f32(y))) for x, y in STAR]
    got = [s['ndc'] for s in star.segments]
    if len(got) != 8 or not all(close(g[0], w[0]) and close(g[1], w[1]) for g, w in zip(got, want)) or \
            any(s['type'] != 4 for s in star.segments):
        faults.append('star: %r, expected %r' % (got, want))
    origin, w, h, text = TITLE
    faults.extend(text_box_faults('centred title', title.segments, origin, 0.0, w, h, len(text), frame,
                                  justify=(0.5, 0.5)))


def check_colours(drawing, faults):
    want = {}
    for index, rgb in RGB_COLOURS.items():
        want[index] = rgb
    for index, (hue, lightness, saturation) in HLS_COLOURS.items():
        want[index] = colorsys.hls_to_rgb(hue / 360.0, lightness, saturation)
    want.update(LOGO_COLOURS)
    for index, rgb in want.items():
        got = drawing.colour_definitions.get(index)
        expected = tuple(int(f32(c) * 255) for c in rgb)
        if got is None or any(abs(g - e) > 1 for g, e in zip(got, expected)):
            faults.append('colour %d defined as %r, expected %r' % (index, got, expected))


def check_pages(path, repeat, faults):
    """The command file of the page drawn REPEAT times."""
    try:
        items = cmdfile_reader.read_items(path)
    except cmdfile_reader.CommandFileError as e:
        faults.append('%s: %s' % (path, e))
        return
    drawing = Drawing(items)
    if not drawing.closed:
        faults.append('%s: the stream does not end with the close item' % path)
    if drawing.pages != 2 * repeat:
        faults.append('%s: %d pages, the page makes %d' % (path, drawing.pages, 2 * repeat))
    # Each first page: its picture, then the logo's pictures (numbered 1);
    # each second page one picture.
    for r in range(1, repeat + 1):
        first = [n for page, n in drawing.pictures if page == 2 * r - 1]
        second = [n for page, n in drawing.pictures if page == 2 * r]
        if len(first) < 2 or first[0] != 2 * r - 1 or any(n != 1 for n in first[1:]) or second != [2 * r]:
            faults.append('%s: pictures %r on pages %d and %d' % (path, (first, second), 2 * r - 1, 2 * r))
    for page, frame in ((1, FIRST), (2, SECOND)):
        window, viewport = frame.items()
        got = [w[:4] for p, w in drawing.windows if p == page]
        if not got or not all(close(g, window) for g in got):
            faults.append('%s: page %d window items %r, expected %r' % (path, page, got, window))
        got = [v[:4] for p, v in drawing.viewports if p == page]
        if not got or not all(close(g, viewport) for g in got):
            faults.append('%s: page %d viewport items %r, expected %r' % (path, page, got, viewport))
    check_colours(drawing, faults)
    check_first_page(drawing, faults)
    check_second_page(drawing, faults)


def check_picture(png, frame, ink, blank, faults):
    """Ink near each window point of INK, only background near each NDC
    point of BLANK, on the picture PNG of the page drawn through FRAME."""
    image = matplotlib.image.imread(png)
    size = image.shape[0]

    def block(x, y, radius):
        row, column = int(round((1 - y) * (size - 1))), int(round(x * (size - 1)))
        part = image[max(row - radius, 0):row + radius + 1, max(column - radius, 0):column + radius + 1, :3]
        return part.reshape(-1, 3)

    for what, x, y, radius in ink:
        nx, ny = frame.ndc(x, y)
        if all(all(c > 0.9 for c in p) for p in block(nx, ny, radius)):
            faults.append('%s: no ink near %s (%g, %g)' % (png, what, x, y))
    for what, nx, ny in blank:
        if not all(all(c > 0.95 for c in p) for p in block(nx, ny, 4)):
            faults.append('%s: ink near %s (NDC %g, %g)' % (png, what, nx, ny))


def first_page_marks():
    """Where the first page must show ink (window points) and where it must
    not (NDC points)."""
    ink = [('line type %d' % t, 0.17, y, 2) for t, y in LINE_TYPE_ROWS[:1]]
    ink += [('line type %d' % t, x, y, 3) for t, y in LINE_TYPE_ROWS for x in (0.05, 0.29)]
    ink += [('marker %d' % m, x, y, 3) for m, x, y in MARKERS]
    ink += [('square %d' % t, *square.centroid.coords[0], 6) for t, _, square in page_squares()]
    for colour, (x, y), degrees, w, h, text in page_texts():
        c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
        along, up = len(text) * w / 2, h / 4
        ink.append(('text %r' % text, x + along * c - up * s, y + along * s + up * c, 8))
    ink += [('clipped line', 1.15, 0.21 + 0.25 * 0.13, 2), ('clipped triangle', 1.15, 0.95, 4),
            ('clipped square', 0.675, 0.03, 5), ('logo', LOGO_BOX.bounds[0] + 0.006, LOGO_BOX.centroid.y, 4)]
    blank = [('the middle', *FIRST.ndc(0.45, 0.85)), ('the middle', *FIRST.ndc(0.5, 0.25)),
             ('the right', *FIRST.ndc(0.9, 0.65)), ('the left margin', 0.02, 0.5),
             ('above the window, over the clipped triangle', *FIRST.ndc(1.15, 1.05)),
             ('right of the window, on the clipped line', *FIRST.ndc(1.25, 0.2675)),
             ('below the window, under the clipped square', *FIRST.ndc(0.675, -0.03))]
    return ink, blank


def second_page_marks():
    ink = [('frame', 0.0, -0.5, 2), ('frame', 0.5, 0.0, 2), ('octagon', 0.1, -0.15, 4), ('star', 0.4, 0.0, 4),
           ('title', 0.0, 0.385, 6)]
    blank = [('inside the frame', *SECOND.ndc(-0.42, 0.3)), ('outside the viewport', 0.1, 0.1),
             ('outside the viewport', 0.9, 0.5)]
    return ink, blank


def run(program, args, folder, stdin=''):
    return subprocess.run([program] + args, cwd=folder, input=stdin, capture_output=True, text=True)


def expect_run(faults, what, result, code, present=(), absent=()):
    """The run ended with CODE, its output matches every pattern of PRESENT
    and holds no text of ABSENT."""
    out = result.stdout + result.stderr
    if result.returncode != code:
        faults.append('%s: exit code %d, not %d\n%s' % (what, result.returncode, code, out))
    for pattern in present:
        if not re.search(pattern, out):
            faults.append('%s: %r missing from\n%s' % (what, pattern, out))
    for text in absent:
        if text in out:
            faults.append('%s: %r in\n%s' % (what, text, out))


def in_namespace(folder, script, *args, timeout=None):
    """Runs SCRIPT (sh, with ARGS as "$1"...) from FOLDER in a mount namespace
    of its own, where it may mount a small tmpfs; None when none can be made
    here (not root, no unshare) or the script exits 97 (the mount refused)."""
    unshare = shutil.which('unshare')
    if not unshare or os.geteuid() != 0:
        return None
    result = subprocess.run([unshare, '--mount', '--propagation', 'private', 'sh', '-c', script, 'sh'] + list(args),
                            cwd=folder, capture_output=True, text=True, timeout=timeout)
    if result.returncode == 97 or 'unshare failed' in result.stderr:
        return None
    return result


def full_disk_run(program, folder):
    """The page 40 times onto a full disk: a tmpfs of 12 KiB mounted in a
    mount namespace of its own when this user may make one, else /dev/full."""
    disk = os.path.join(folder, 'small disk')
    os.mkdir(disk)
    script = 'mount -t tmpfs -o size=12k tmpfs "$1" || exit 97; exec "$2" --repeat 40 "$1/page.grp"'
    result = in_namespace(folder, script, disk, program)
    if result is not None:
        return result, 'a full tmpfs'
    return run(program, ['--repeat', '40', '/dev/full'], folder), '/dev/full'


def main():
    program = os.path.abspath(sys.argv[1])
    faults = []
    with tempfile.TemporaryDirectory(prefix='grip-page-') as folder:
        # 1. A named file.
        result = run(program, ['page.grp   '], folder)
        expect_run(faults, 'named file', result, 0, [SUCCESS], ['Name of file'])
        check_pages(os.path.join(folder, 'page.grp'), 1, faults)

        # 2. The name typed after the prompt, with a blank inside.
        typed = os.path.join(folder, 'typed page.grp')
        result = run(program, [], folder, stdin=typed + '\n')
        expect_run(faults, 'typed name', result, 0,
                   [r'^ Name of file where GRIP-F commands are to be stored:\n', SUCCESS])
        check_pages(typed, 1, faults)

        # 3. Three times the page: many records.
        result = run(program, ['--device', '9', '--repeat', '3', 'three.grp'], folder)
        expect_run(faults, 'three pages', result, 0, [SUCCESS])
        check_pages(os.path.join(folder, 'three.grp'), 3, faults)
        if os.path.getsize(os.path.join(folder, 'three.grp')) < 3 * 1128:
            faults.append('three pages: fewer than three records')

        # 4. A file that cannot be opened.
        result = run(program, [os.path.join(folder, 'no such folder', 'page.grp')], folder)
        expect_run(faults, 'open failure', result, 1, ['Error when opening file', r'GRIP ERROR +13\n'],
                   [SUCCESS])

        # 5. The pages as pictures.
        for page, frame, marks in ((1, FIRST, first_page_marks), (2, SECOND, second_page_marks)):
            png = os.path.join(folder, 'page%d.png' % page)
            cmdfile_to_png.render(os.path.join(folder, 'page.grp'), png, page=page, pixels=800)
            check_picture(png, frame, *marks(), faults)

        # 6. A full disk.
        result, disk = full_disk_run(program, folder)
        expect_run(faults, disk, result, 1, [r'GRIP ERROR +23\n', r'VALUE +-1\n'], [SUCCESS])

        # 7. No such device number.
        result = run(program, ['--device', '65', 'page.grp'], folder)
        expect_run(faults, 'device 65', result, 2, ['usage: kestra-grip-page'], [SUCCESS])

    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
