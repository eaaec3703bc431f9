"""The labels at the corner where a graph's axes meet, as a user draws the
graphs: a density, a simulation's histogram and a function graph, each on
the axes the program chooses, written to a PostScript plot file. The
labels' strokes are read from the file by Ghostscript (ps_paths); the
lowest Y label and the first X label are two texts apart from each other,
neither overlapping nor near enough to read as one number ("0.0000" beside
"600" read as "0.0000600"), with a gap of at least a quarter of a
character's height between their boxes.

  check_origin_corner.py PROGRAM [KEEP_FOLDER]

With KEEP_FOLDER the pictures stay there, each with a PNG of its corner
(Ghostscript at 150 dpi) for looking at.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import ps_paths  # noqa: E402

# The three graphs: the model's commands and the display.
GRAPHS = (
    ('density', ["create variable h 'height' distribution normal mean-std 1000 150"],
     'display distribution ( only h ) density'),
    ('histogram', ['define analysis-option seeds specify 11 22 33',
                   "create variable a 'first factor' distribution normal mean-std 10 2",
                   "create variable b 'second factor' distribution normal mean-std 5 1",
                   "create function prodab 'product' formula ( include a 'first factor' b 'second factor' ) 'a * b'",
                   "create variable y 'product' function prodab a b",
                   'run distribution-analysis variable y'],
     'display result distribution ( empirical ) density'),
    ('function', ["create function margin 'margin' formula ( r 'resistance' s 'load' ) ( 'r - s' )"],
     'display function margin 150 350 one-argument r 450'),
)

# Strokes of a character are less than SMALL points either way and closer
# than a blank (GAP points) to the next one of their text; a stroke within ON
# points of an axis line is a tick.
SMALL = 7.0
GAP = 4.0
ON = 0.6
# The least gap between the two labels' boxes, in parts of a character's
# height.
LEAST_GAP = 0.25
# How far from the corner the labels at it lie, in points.
NEAR = 60.0
DPI = 150


def label_boxes(ps):
    """The axis frame's corner and the boxes of the texts near it, in points
    from the corner, X to the right and Y up: (u0, u1, w0, w1) each."""
    axes = ps_paths.AxisFrame(ps_paths.polylines(ps), (0, 1), (0, 1))
    (ox, oy), (ex, ey) = axes.origin, axes.ends
    sx, sy = np.sign(ex - ox), np.sign(ey - oy)
    length_x, length_y = abs(ex - ox), abs(ey - oy)
    parts = []
    for _, line in ps_paths.strokes(ps):
        p = np.array([((x - ox) * sx, (y - oy) * sy) for x, y in line])
        if np.ptp(p[:, 0]) >= SMALL or np.ptp(p[:, 1]) >= SMALL:
            continue
        on_x_axis = np.any(np.abs(p[:, 1]) < ON) and p[:, 0].max() > -ON and p[:, 0].min() < length_x + ON
        on_y_axis = np.any(np.abs(p[:, 0]) < ON) and p[:, 1].max() > -ON and p[:, 1].min() < length_y + ON
        if on_x_axis or on_y_axis:
            continue
        if np.hypot(*p.min(axis=0).clip(max=0)) > NEAR or p[:, 0].min() > NEAR or p[:, 1].min() > NEAR:
            continue
        parts.append((p[:, 0].min(), p[:, 0].max(), p[:, 1].min(), p[:, 1].max()))
    groups = [[parts[i] for i in group] for group in ps_paths.box_groups(parts, GAP)]
    return (axes.origin, sx, sy), [(min(b[0] for b in g), max(b[1] for b in g), min(b[2] for b in g),
                                    max(b[3] for b in g)) for g in groups]


def box_gap(a, b):
    """The larger of the gaps across and along the page between two boxes,
    0 where they overlap."""
    return max(0.0, b[0] - a[1], a[0] - b[1], b[2] - a[3], a[2] - b[3])


def corner_labels(boxes):
    """The lowest Y label (left of the Y axis, reaching above the X axis as
    a label centred on a tick at or above it does) and the first X label
    (below the X axis, reaching right of the Y axis), or a reason why they
    are not two texts. The labels stand nearest their axis, the axis titles
    beyond them."""
    # Two labels closer than a blank are one text, which crosses both axes'
    # lines beyond the corner.
    joined = [b for b in boxes if b[0] < 0 < b[1] and b[2] < 0 < b[3]]
    if joined:
        return None, None, 'the labels at the corner run together into one text %s' % (
            tuple(round(v, 1) for v in joined[0]),)
    ys = [b for b in boxes if b[1] < 0 and b[3] > 0]
    xs = [b for b in boxes if b[3] < 0 and b[1] > 0]
    if not ys or not xs:
        return None, None, 'no %s label found at the corner among %d texts %s' % (
            'Y' if not ys else 'X', len(boxes), [tuple(round(v, 1) for v in b) for b in boxes])
    ys = [b for b in ys if b[1] > max(y[1] for y in ys) - 1.0]
    xs = [b for b in xs if b[3] > max(x[3] for x in xs) - 1.0]
    return min(ys, key=lambda b: b[2]), min(xs, key=lambda b: b[0]), None


def corner_png(ps, corner, png):
    """The corner of the page, CORNER ((x, y) points in Ghostscript's
    default space, and the signs of the axes there), as a PNG at DPI."""
    (ox, oy), sx, sy = corner
    sheet = png + '.sheet.png'
    subprocess.run(['gs', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-q', '-sDEVICE=png16m', '-sPAPERSIZE=a4',
                    '-r%d' % DPI, '-dFirstPage=1', '-dLastPage=1', '-sOutputFile=' + sheet, ps], check=True)
    import matplotlib.image
    image = matplotlib.image.imread(sheet)
    os.remove(sheet)
    k = DPI / 72.0
    # Ghostscript's device space, as ps_paths reads it, runs downward as
    # the PNG's rows do.
    column, row = int(ox * k), int(oy * k)
    reach = int(NEAR * k)
    rows = sorted((row, row + int(sy * reach)))
    columns = sorted((column, column + int(sx * reach)))
    pad = int(0.6 * reach)
    crop = image[max(rows[0] - pad, 0):rows[1] + pad, max(columns[0] - pad, 0):columns[1] + pad]
    if sx < 0 or sy > 0:
        crop = crop[::1 if sy < 0 else -1, ::1 if sx > 0 else -1]
    matplotlib.image.imsave(png, crop)


def check_graph(program, folder, name, model, display):
    sub = os.path.join(folder, name)
    os.makedirs(sub, exist_ok=True)
    lines = model + ['set display destination file', 'set plot format postscript', "set plot name 'c'",
                     display]
    rc, out = display_picture.run_program(program, sub, 'm', lines)
    ps = os.path.join(sub, 'c.PS')
    if rc != 0 or not os.path.exists(ps):
        return ['%s: exit %d\n%s' % (name, rc, out[-2000:])]
    corner, boxes = label_boxes(ps)
    y_label, x_label, why = corner_labels(boxes)
    if why:
        return ['%s: %s' % (name, why)]
    height = x_label[3] - x_label[2]
    gap = box_gap(y_label, x_label)
    print('%s: lowest Y label %s, first X label %s (points from the corner), %.1f pt apart, a character %.1f pt' %
          (name, tuple(round(v, 1) for v in y_label), tuple(round(v, 1) for v in x_label), gap, height))
    faults = []
    if gap < LEAST_GAP * height:
        faults.append('%s: the lowest Y label and the first X label are %.1f pt apart, less than %.1f' %
                      (name, gap, LEAST_GAP * height))
    if len(sys.argv) > 2:
        corner_png(ps, corner, os.path.join(folder, '%s-corner.png' % name))
    return faults


def main():
    program = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory() as temporary:
        folder = os.path.abspath(keep) if keep else temporary
        os.makedirs(folder, exist_ok=True)
        faults = []
        for name, model, display in GRAPHS:
            faults += check_graph(program, folder, name, model, display)
    for fault in faults:
        print('FAULT', fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
