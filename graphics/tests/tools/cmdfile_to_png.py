#!/usr/bin/env python3
"""Draws a command file of the graphics package as a PNG picture, so that a
drawing stored by the command-file device can be looked at.

  cmdfile_to_png.py FILE PNG [--page N] [--pixels P]

FILE is read with cmdfile_reader.py. Points arrive in window coordinates;
the window and viewport items (type 4 classes 11 and 9: width and centre of
x, y, z) map them to normalised device coordinates, the unit square, drawn
onto a square picture of P pixels (default 800): moves and draws (type 5
classes 1 and 3) as lines of the current line type and colour; markers (type
8 class 0) at the current position; the points between a polygon begin and
end (type 8 class 11) filled; hardware text (type 7 class 1) at the current
position, along the base line and as high as the up vector that came before
it (type 5 classes 9 and 5); colour definitions (type 11 class 1,
intensities 0-255) and colour selections (type 11 class 0). The clear items
(type 8 class 4, a value below 255) divide the stream into pages; only page
N (default 1, the first) is drawn, 0 draws every page over each other.
"""
import argparse
import math
import os
import sys

import matplotlib

matplotlib.use('Agg')
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Polygon  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdfile_reader  # noqa: E402

# The colours before any definition: background, black, then the usual
# pen colours.
START_COLOURS = {0: (1.0, 1.0, 1.0), 1: (0.0, 0.0, 0.0), 2: (1.0, 0.0, 0.0), 3: (0.0, 0.8, 0.0),
                 4: (0.0, 0.0, 1.0), 5: (1.0, 1.0, 0.0), 6: (1.0, 0.0, 1.0), 7: (0.0, 1.0, 1.0)}
# The command file keeps line and marker types as numbers; these are shapes
# that tell them apart on the picture.
LINE_STYLES = {1: '-', 2: (0, (1, 3)), 3: (0, (1, 2)), 4: (0, (6, 2)), 5: (0, (6, 2, 1, 2)), 6: (0, (3, 2)),
               7: (0, (6, 2, 1, 2, 1, 2)), 8: (0, (3, 1, 3, 4)), 9: (0, (10, 4))}
MARKERS = {0: '.', 1: '^', 2: 'v', 3: '+', 4: 'x', 5: 's', 6: 'D', 7: '8', 8: '*'}


class Pen:
    """The state the items change: position, colour, line type, text
    vectors, an open polygon, and the window and viewport that take window
    coordinates to normalised device coordinates."""

    def __init__(self):
        self.colours = dict(START_COLOURS)
        self.colour = 1
        self.line_type = 1
        self.at = (0.0, 0.0)
        self.up = None
        self.base = None
        self.polygon = None
        self.order = 0
        # Width and centre of x and y: the unit square until items say else.
        self.window = (1.0, 0.5, 1.0, 0.5)
        self.viewport = (1.0, 0.5, 1.0, 0.5)

    def next_order(self):
        """The drawing order of the next shape: later items lie on top."""
        self.order += 1
        return self.order

    def ndc(self, x, y):
        """The normalised device coordinates of the window point (x, y)."""
        return ndc_point(x, y, self.window, self.viewport)


def ndc_point(x, y, window, viewport):
    """Window point (x, y) in normalised device coordinates, for window and
    viewport given as (x width, x centre, y width, y centre)."""
    return ((x - window[1]) / window[0] * viewport[0] + viewport[1],
            (y - window[3]) / window[2] * viewport[2] + viewport[3])


def draw_items(ax, items, page):
    pen = Pen()
    current = 1
    for item in items:
        if item.type == 8 and item.cls == 4 and item.value < 255:
            current += 1
            continue
        if page and current != page:
            continue
        colour = pen.colours.get(pen.colour, (0.0, 0.0, 0.0))
        if item.type == 4 and item.cls in (9, 11):
            r = item.reals()
            sizes = (r[0], r[1], r[2], r[3])
            if item.cls == 9:
                pen.viewport = sizes
            else:
                pen.window = sizes
        elif item.type == 5:
            x, y = pen.ndc(*item.point()[:2])
            if item.cls == 1:
                if pen.polygon is not None:
                    pen.polygon.append((x, y))
                pen.at = (x, y)
            elif item.cls == 3:
                if pen.polygon is not None:
                    pen.polygon.append((x, y))
                else:
                    ax.plot([pen.at[0], x], [pen.at[1], y], color=colour,
                            linestyle=LINE_STYLES.get(pen.line_type, '--'), linewidth=1.2,
                            zorder=pen.next_order())
                pen.at = (x, y)
            elif item.cls == 9:
                pen.up = (x - pen.at[0], y - pen.at[1])
            elif item.cls == 5:
                pen.base = (pen.at, (x, y))
                pen.at = (x, y)
        elif item.type == 8:
            if item.cls == 0:
                ax.plot([pen.at[0]], [pen.at[1]], marker=MARKERS.get(item.value, 'o'), color=colour,
                        markersize=8, linestyle='none', zorder=pen.next_order())
            elif item.cls == 1:
                pen.line_type = item.value
            elif item.cls == 11:
                if item.value:
                    pen.polygon = []
                else:
                    if pen.polygon and len(pen.polygon) >= 3:
                        ax.add_patch(Polygon(pen.polygon, closed=True, facecolor=colour, edgecolor=colour,
                                             zorder=pen.next_order()))
                    pen.polygon = None
        elif item.type == 11:
            data = item.integers()
            if item.cls == 0 and data:
                pen.colour = data[0]
            elif item.cls == 1 and data:
                first = data[0]
                for k in range((len(data) - 1) // 3):
                    r, g, b = data[1 + 3 * k:4 + 3 * k]
                    pen.colours[first + k] = (r / 255.0, g / 255.0, b / 255.0)
        elif item.type == 7 and item.cls == 1:
            draw_text(ax, pen, item.text(), colour)


def draw_text(ax, pen, text, colour):
    if pen.base is None:
        start, end = pen.at, (pen.at[0] + 0.02 * len(text), pen.at[1])
    else:
        start, end = pen.base
    angle = math.degrees(math.atan2(end[1] - start[1], end[0] - start[0]))
    height = math.hypot(*pen.up) if pen.up else 0.02
    # The text's height in points on the picture: the axes span one unit.
    points_per_unit = ax.figure.get_size_inches()[1] * 72
    ax.text(start[0], start[1], text, rotation=angle, rotation_mode='anchor', color=colour,
            fontsize=height * points_per_unit, ha='left', va='baseline', family='monospace',
            zorder=pen.next_order())


def render(path, png, page=1, pixels=800):
    items = cmdfile_reader.read_items(path)
    dpi = 100
    fig = plt.figure(figsize=(pixels / dpi, pixels / dpi), dpi=dpi)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    ax.set_axis_off()
    fig.patch.set_facecolor(START_COLOURS[0])
    draw_items(ax, items, page)
    fig.savefig(png, dpi=dpi, facecolor=fig.get_facecolor())
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description='Draws a command file as a PNG picture.')
    parser.add_argument('file')
    parser.add_argument('png')
    parser.add_argument('--page', type=int, default=1)
    parser.add_argument('--pixels', type=int, default=800)
    args = parser.parse_args()
    try:
        render(args.file, args.png, args.page, args.pixels)
    except cmdfile_reader.CommandFileError as e:
        print('not a command file: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
