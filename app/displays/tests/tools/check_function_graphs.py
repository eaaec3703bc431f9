"""Function graphs as a user makes them: "display function" in line mode
sends the graph into a PostScript plot file with fixed axes, Ghostscript
renders it, and the curve of Square (x^2) is found where the closed form
puts it, and a formula function of the model (r - s) drawn as a curve and as
contours; "display refresh" and "plot" draw it again (each a replay, after
which the display must be made again before the next). A surface and a contour graph of Power are
drawn. Input the dialog refuses is said and nothing is written: a "to" value
not above the "from" value, the same argument twice, contour levels that do
not step from the lowest to the highest, a function without a value
anywhere, and a replay in a later run, which no longer has the dialog's
choices. The contour lines of Division (x1 / x2, whose level lines are x1 =
c x2) lie as close to the true lines as matplotlib's contour (contourpy's
marching squares) on the same 21 x 21 grid puts them, measured on the
vertices of the PostScript paths; on axes fixed wider or narrower than the
data they stay on those lines, inside the data and the frame. The dotted grid of the curve's graph in
an HP-GL (7550) file has as many dots in hp2xx (an HP-GL reader of its own)
as in the HP-GL/2 file of the same display: the 7550 file states the
plotting area its pattern lengths are parts of.

  check_function_graphs.py PROGRAM [KEEP_FOLDER]
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import ps_paths  # noqa: E402

WRITTEN = 'The display has been written to the plot file.'


def check_curve(program, folder):
    faults = []
    lines = display_picture.display_settings('sq', (-2, 2), (0, 4)) + [
        'display function square -2 one-argument argument 2', 'display refresh',
        'display function square -2 one-argument argument 2', 'plot']
    rc, out = display_picture.run_program(program, folder, 'curve', lines)
    if rc != 0 or out.count(WRITTEN) != 1:
        return ['curve: exit %d\n%s' % (rc, out)]
    ps = os.path.join(folder, 'sq.PS')
    if display_picture.pages(ps) != 4:
        faults.append('curve: %d pages, not the display, its refresh, the display and its plot' %
                      display_picture.pages(ps))
    for page in (1, 2, 3, 4):
        axes = display_picture.Axes(display_picture.render_page(folder, 'sq', page), (-2, 2), (0, 4))
        _, dy = axes.data_per_pixel()
        for x in (-1.5, -1.0, -0.5, 0.5, 1.0, 1.5):
            rows = axes.curve_rows(x)
            if not any(abs(y - x * x) <= 3 * dy for y in rows):
                faults.append('curve page %d: no ink at (%g, %g); inked %s' % (page, x, x * x, rows[:8]))
        # Well away from the parabola the plot area is empty.
        for x, y in ((0.0, 3.0), (-1.0, 3.0), (1.5, 0.5)):
            if axes.inked(x, y):
                faults.append('curve page %d: ink at (%g, %g), off the curve' % (page, x, y))
    return faults


def check_formula_function(program, folder):
    # A formula function of the model (margin = r - s) as a curve over r with
    # s at 100, and as contours over r and s: the level lines r = s + c of
    # c = -50, 0, 50, none through (250, 150) where the margin is 100.
    faults = []
    lines = ["create function margin 'margin' formula ( r 'resistance' s 'load' ) ( 'r - s' )"]
    lines += display_picture.display_settings('fm', (200, 300), (100, 200)) + [
        'display function margin 200 100 one-argument r 300']
    rc, out = display_picture.run_program(program, folder, 'formula', lines)
    if rc != 0:
        return ['formula curve: exit %d\n%s' % (rc, out)]
    if not os.path.exists(os.path.join(folder, 'fm.PS')):
        return ['formula curve: no plot file\n%s' % out]
    axes = display_picture.Axes(display_picture.render_page(folder, 'fm', 1), (200, 300), (100, 200))
    for r in (220.0, 250.0, 280.0):
        if not axes.inked(r, r - 100, 3):
            faults.append('formula curve: no ink at (%g, %g)' % (r, r - 100))
    for r, v in ((220.0, 180.0), (280.0, 120.0)):
        if axes.inked(r, v, 3):
            faults.append('formula curve: ink at (%g, %g), off the line' % (r, v))
    lines = ["create function margin 'margin' formula ( r 'resistance' s 'load' ) ( 'r - s' )"]
    lines += display_picture.display_settings('fc', (100, 300), (100, 300)) + [
        'display function margin 100 100 two-arguments r 300 s 300 contour -50 50 50']
    rc, out = display_picture.run_program(program, folder, 'formula2', lines)
    if rc != 0 or not os.path.exists(os.path.join(folder, 'fc.PS')):
        return faults + ['formula contour: exit %d\n%s' % (rc, out)]
    axes = display_picture.Axes(display_picture.render_page(folder, 'fc', 1), (100, 300), (100, 300))
    for r, level in ((150.0, 0.0), (250.0, 0.0), (200.0, 50.0), (200.0, -50.0)):
        if not axes.inked(r, r - level, 4):
            faults.append('formula contour: no line at (%g, %g)' % (r, r - level))
    if axes.inked(250.0, 150.0, 4):
        faults.append('formula contour: ink at (250, 150), off the level line')
    return faults


def check_surfaces(program, folder):
    faults = []
    lines = display_picture.display_settings('pw') + [
        'display function power 1 0 two-arguments value 3 exponent 2 surface',
        'display function power 1 0 two-arguments value 3 exponent 2 contour 0 9 1']
    rc, out = display_picture.run_program(program, folder, 'surface', lines)
    if rc != 0:
        return ['surfaces: exit %d\n%s' % (rc, out)]
    ps = os.path.join(folder, 'pw.PS')
    if display_picture.pages(ps) != 2:
        return ['surfaces: %d pages, not 2' % display_picture.pages(ps)]
    for page in (1, 2):
        picture = display_picture.render_page(folder, 'pw', page)
        ink = (picture.image < 200).any(axis=-1).sum()
        if ink < 2000:
            faults.append('surfaces page %d: almost no ink (%d pixels)' % (page, ink))
    # The contour lines of x^y on fixed axes: level 2 through (2, 1) and
    # (3, ln 2 / ln 3), level 4 through (2, 2) and (3, ln 4 / ln 3); below
    # level 2 (x^y < 2 at x = 1.2, y = 1) nothing is drawn.
    lines = display_picture.display_settings('ct', (1, 3), (0, 2)) + [
        'display function power 1 0 two-arguments value 3 exponent 2 contour 2 8 2']
    rc, out = display_picture.run_program(program, folder, 'contour', lines)
    if rc != 0:
        return faults + ['contour: exit %d\n%s' % (rc, out)]
    axes = display_picture.Axes(display_picture.render_page(folder, 'ct', 1), (1, 3), (0, 2))
    for x, y in ((2.0, 1.0), (2.5, math.log(2) / math.log(2.5)), (2.0, 2.0), (2.5, math.log(4) / math.log(2.5))):
        if not axes.inked(x, y, 4):
            faults.append('contour: no line at (%g, %g)' % (x, y))
    for x, y in ((1.2, 1.0), (1.6, 0.5)):
        if axes.inked(x, y, 4):
            faults.append('contour: ink at (%g, %g), below the lowest level' % (x, y))
    return faults


# Division's contours: the levels and the largest distance, as a part of the
# axis range, a drawn line may lie from its true line.
DIVISION_LEVELS = (0.5, 1.0, 1.5, 2.0, 2.5)
CONTOUR_ACCURACY = 0.002


def division_distance(x, y):
    """The distance of (x1, x2) = (x, y) from the nearest true level line
    x1 = c x2, and that level."""
    return min((abs(x - c * y) / math.hypot(1.0, c), c) for c in DIVISION_LEVELS)


def marching_squares_distance():
    """The largest distance of matplotlib's contour vertices on the
    program's 21 x 21 grid of Division over [1, 3] x [1, 3]."""
    import contourpy
    import numpy as np
    grid = np.linspace(1.0, 3.0, 21)
    x1, x2 = np.meshgrid(grid, grid, indexing='ij')
    generator = contourpy.contour_generator(grid, grid, (x1 / x2).T)
    worst = 0.0
    for c in DIVISION_LEVELS:
        for line in generator.lines(c):
            worst = max(worst, max(abs(x - c * y) / math.hypot(1.0, c) for x, y in line))
    return worst


def check_contour_accuracy(program, folder):
    lines = display_picture.display_settings('dv', (1, 3), (1, 3)) + [
        'display function division 1 1 two-arguments numerator 3 denominator 3 contour 0.5 2.5 0.5']
    rc, out = display_picture.run_program(program, folder, 'division', lines)
    if rc != 0:
        return ['division contours: exit %d\n%s' % (rc, out)]
    display_picture.render_page(folder, 'dv', 1)
    paths = ps_paths.polylines(os.path.join(folder, 'dv.PS'))
    axes = ps_paths.AxisFrame(paths, (1, 3), (1, 3))
    worst = 0.0
    drawn = set()
    for path in paths:
        # The contour lines: runs of several vertices, all inside the graph
        # (the level labels' strokes are short).
        points = [axes.data(px, py) for px, py in path]
        if len(points) < 4 or not all(0.99 <= x <= 3.01 and 0.99 <= y <= 3.01 for x, y in points):
            continue
        if math.dist(points[0], points[-1]) < 0.1:
            continue
        distances = [division_distance(x, y) for x, y in points]
        drawn.update(c for _, c in distances)
        worst = max(worst, max(d for d, _ in distances))
    faults = []
    if drawn != set(DIVISION_LEVELS):
        faults.append('division contours: levels drawn %s, not %s' % (sorted(drawn), DIVISION_LEVELS))
    reference = marching_squares_distance()
    # The axis range is 2.
    if worst / 2 > CONTOUR_ACCURACY or worst > 1.5 * reference:
        faults.append('division contours: lines up to %.3f %% of the axis range from the true lines; '
                      'marching squares on the same grid %.3f %%' % (50 * worst, 50 * reference))
    return faults


# Division over numerator and denominator 1 .. 3 on axes fixed wider and
# narrower than the data, and the levels whose lines x1 = c x2 cross the
# part of the data inside the axes.
FIXED_LIMIT_CASES = (('wide', (0.5, 4.0), DIVISION_LEVELS), ('narrow', (1.5, 2.5), (1.0, 1.5)))


def check_fixed_limits(program, folder):
    """Contour lines on fixed axes lie where the axes put them: over axes
    wider than the data they stay on the true lines inside the data's
    square (not stretched to the frame), over narrower ones they are cut at
    the frame."""
    faults = []
    for name, limits, expected in FIXED_LIMIT_CASES:
        plot = 'fx' + name
        lines = display_picture.display_settings(plot, limits, limits) + [
            'display function division 1 1 two-arguments numerator 3 denominator 3 contour 0.5 2.5 0.5']
        rc, out = display_picture.run_program(program, folder, plot, lines)
        if rc != 0:
            faults.append('%s limits: exit %d\n%s' % (name, rc, out))
            continue
        display_picture.render_page(folder, plot, 1)
        span = limits[1] - limits[0]
        levels = set()
        worst = 0.0
        outside = 0
        inside = (max(limits[0], 1.0), min(limits[1], 3.0))
        for line in data_lines(os.path.join(folder, plot + '.PS'), limits, limits):
            distances = [division_distance(x, y) for x, y in line]
            levels.update(c for _, c in distances)
            worst = max(worst, max(d for d, _ in distances))
            # Nothing drawn where the data has no value.
            outside += sum(1 for x, y in line if not all(inside[0] - 0.01 * span <= v <= inside[1] + 0.01 * span
                                                         for v in (x, y)))
        if levels != set(expected) or worst / span > CONTOUR_ACCURACY or outside:
            faults.append('%s limits: levels %s, lines up to %.3f %% of the range from x1 = c x2, '
                          '%d vertices outside the data %s' % (name, sorted(levels), 100 * worst / span, outside,
                                                                inside))
    return faults


def grid_dots(png):
    """The dots of a rendered picture's grid: blobs of ink of at most 4
    pixels in a row or column of at least 20 of them. A thin curve that a
    reader draws broken leaves small blobs too, but not in line."""
    import collections
    import matplotlib.image
    import numpy as np
    import scipy.ndimage
    image = matplotlib.image.imread(png)
    ink = image[..., :3].mean(axis=-1) < 0.5
    labels, count = scipy.ndimage.label(ink)
    sizes = np.asarray(scipy.ndimage.sum(ink, labels, range(1, count + 1)))
    centres = scipy.ndimage.center_of_mass(ink, labels, range(1, count + 1))
    dots = [(int(round(r)), int(round(c))) for (r, c), size in zip(centres, sizes) if size <= 4]
    rows = collections.Counter(r for r, _ in dots)
    columns = collections.Counter(c for _, c in dots)
    return sum(1 for r, c in dots if rows[r] >= 20 or columns[c] >= 20)


def check_hpgl_dots(program, folder):
    faults = []
    dots = {}
    for fmt, extension in (('hpgl-7550', 'HP70'), ('hpgl-2', 'HPG2')):
        name = 'grid' + fmt[-4:].replace('-', '')
        lines = ['set display destination file', 'set plot format ' + fmt, "set plot name '%s'" % name,
                 'set drawing grid on', 'display function square -2 one-argument argument 2']
        rc, out = display_picture.run_program(program, folder, name, lines)
        hgl = os.path.join(folder, name + '.' + extension)
        png = os.path.join(folder, name + '.png')
        if rc != 0 or not os.path.exists(hgl):
            return ['%s grid: exit %d\n%s' % (fmt, rc, out)]
        # hp2xx keeps file names in short buffers: given from the folder, as
        # TMPDIR may be long.
        result = subprocess.run(['hp2xx', '-q', '-m', 'png', '-f', os.path.basename(png), os.path.basename(hgl)],
                                cwd=folder, capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(png):
            return ['%s grid: hp2xx failed\n%s' % (fmt, result.stderr)]
        dots[fmt] = grid_dots(png)
    if dots['hpgl-2'] < 300 or abs(dots['hpgl-7550'] - dots['hpgl-2']) > 0.1 * dots['hpgl-2']:
        faults.append('dotted grid: %d dots in the HP-GL (7550) file, %d in the HP-GL/2 file' %
                      (dots['hpgl-7550'], dots['hpgl-2']))
    return faults


def data_lines(ps, x_limits, y_limits, least=4):
    """The stroked lines of plot file PS inside its graph of axis limits
    X_LIMITS and Y_LIMITS, in data coordinates: runs of LEAST vertices or
    more, all inside the axes (curves and contour lines, not the marks,
    labels and ticks)."""
    paths = ps_paths.polylines(ps)
    axes = ps_paths.AxisFrame(paths, x_limits, y_limits)
    (x0, x1), (y0, y1) = x_limits, y_limits
    dx, dy = 0.005 * (x1 - x0), 0.005 * (y1 - y0)
    lines = []
    for path in paths:
        points = [axes.data(px, py) for px, py in path]
        if len(points) >= least and all(x0 - dx <= x <= x1 + dx and y0 - dy <= y <= y1 + dy for x, y in points) \
                and math.dist(points[0], points[-1]) > 0.05 * (x1 - x0):
            lines.append(points)
    return lines


# Scales of the arguments: the graphs draw the data at a power of ten that
# the axis titles name, so that the drawing library's single precision and
# its missing-data marker (1e30) do not stand in the way.
SCALES = (1e30, 1e-30, 1e39, 1e-45, 1e300, 1e-300)


def check_scales(program, folder):
    """Product (any number of arguments) of ( m 3 ) over its first argument
    from m to 2m: the line y = 3x, drawn on free axes at the factors that
    bring x to 1 .. 2 and y to 3 .. 6; Division over numerator m .. 3m and
    denominator 1 .. 3 as contours at 0.5m .. 2.5m: the lines x1 = c x2 at the
    levels' factor, as accurate as at ordinary scales."""
    faults = []
    for m in SCALES:
        name = 'scale-%g' % m
        lines = ['set display destination file', 'set plot format postscript', 'set drawing grid off',
                 "set plot name 'c%s'" % name,
                 'display function product ( %r 3 ) one-argument arg-1 %r' % (m, 2 * m),
                 "set plot name 'd%s'" % name,
                 'display function division %r 1 two-arguments numerator %r denominator 3 contour %r %r %r' %
                 (m, 3 * m, 0.5 * m, 2.5 * m, 0.5 * m)]
        rc, out = display_picture.run_program(program, folder, name.replace('-', 'm').replace('+', ''), lines)
        if rc != 0:
            faults.append('%s: exit %d\n%s' % (name, rc, out))
            continue
        curve = os.path.join(folder, 'c%s.PS' % name)
        contour = os.path.join(folder, 'd%s.PS' % name)
        if not (os.path.exists(curve) and os.path.exists(contour)):
            faults.append('%s: plot files missing\n%s' % (name, out))
            continue
        display_picture.render_page(folder, 'c' + name, 1)
        points = [p for line in data_lines(curve, (1, 2), (3, 6), least=20) for p in line]
        # 0.5 % of the Y range from the line y = 3x, over the whole of x.
        worst = max((abs(y - 3 * x) for x, y in points), default=None)
        if worst is None or worst > 0.015 or min(x for x, _ in points) > 1.01 or max(x for x, _ in points) < 1.99:
            faults.append('%s curve: %d vertices, %s from y = 3x\n%s' % (name, len(points), worst, out))
        display_picture.render_page(folder, 'd' + name, 1)
        levels = set()
        worst = 0.0
        for line in data_lines(contour, (1, 3), (1, 3)):
            distances = [division_distance(x, y) for x, y in line]
            levels.update(c for _, c in distances)
            worst = max(worst, max(d for d, _ in distances))
        if levels != set(DIVISION_LEVELS) or worst / 2 > CONTOUR_ACCURACY:
            faults.append('%s contours: levels %s, lines up to %.3f %% of the range from x1 = c x2' %
                          (name, sorted(levels), 50 * worst))
    # Beyond what a double holds the function has no value: said, and the
    # command fails.
    rc, out = display_picture.run_program(program, folder, 'overflow', display_picture.display_settings('ov') + [
        'display function square 1e300 one-argument argument 2e300'])
    if rc != 1 or 'No function values calculated' not in out or os.path.exists(os.path.join(folder, 'ov.PS')):
        faults.append('square of 1e300: exit %d\n%s' % (rc, out))
    return faults


def check_any_number_of_arguments(program, folder):
    """Product, a function of any number of arguments, given four "from"
    values in the matrix and shown over its first two arguments (the others
    at 2 and 0.5): its contour lines at 2, 4, 6 and 8 are the hyperbolas
    x1 x2 = c; and over one of them as a curve, the line x1 * 1 * 2 * 0.5 =
    x1."""
    faults = []
    lines = display_picture.display_settings('pr', (1, 4), (1, 4)) + [
        'display function product ( 1 1 2 0.5 ) two-arguments arg-1 4 arg-2 4 contour 2 8 2',
        "set plot name 'pc'", 'display function product ( 1 1 2 0.5 ) one-argument arg-1 4']
    rc, out = display_picture.run_program(program, folder, 'product', lines)
    if rc != 0 or not os.path.exists(os.path.join(folder, 'pr.PS')):
        return ['product: exit %d\n%s' % (rc, out)]
    display_picture.render_page(folder, 'pr', 1)
    levels = set()
    worst = 0.0
    for line in data_lines(os.path.join(folder, 'pr.PS'), (1, 4), (1, 4)):
        for x, y in line:
            c = min((2, 4, 6, 8), key=lambda c: abs(x * y - c))
            levels.add(c)
            # The distance from the hyperbola along y, as a part of the range.
            worst = max(worst, abs(y - c / x) / 3)
    if levels != {2, 4, 6, 8} or worst > 0.01:
        faults.append('product contours: levels %s, up to %.2f %% of the range from x1 x2 = c' %
                      (sorted(levels), 100 * worst))
    display_picture.render_page(folder, 'pc', 1)
    points = [p for line in data_lines(os.path.join(folder, 'pc.PS'), (1, 4), (1, 4), least=20) for p in line]
    if not points or max(abs(y - x) for x, y in points) > 0.02 or max(x for x, _ in points) < 3.99:
        faults.append('product curve: %d vertices, not on the line y = x from 1 to 4' % len(points))
    return faults


def check_refusals(program, folder):
    faults = []
    cases = [
        ('equal', 'display function square 1 one-argument argument 1',
         ['Argument: Argument: To value: 1.0', 'must be greater than from value: 1.0']),
        ('same', 'display function power 1 0 two-arguments value 3 value 2 surface',
         ['Abscissa: Value,  Ordinate: Value: They must be different.']),
        ('levels', 'display function power 1 0 two-arguments value 3 exponent 2 contour 1 0 0.1',
         ['The contour levels given are not', 'consistent.']),
        ('flat', 'display function power 1 0 two-arguments value 3 exponent 2 contour 0 1 0',
         ['The contour levels given are not']),
        ('nowhere', 'display function log -3 one-argument argument -1',
         ['Error messages from function evaluation', 'temporarily disabled', 'No function values calculated']),
    ]
    for name, command, expected in cases:
        lines = display_picture.display_settings(name) + [command, 'plot']
        rc, out = display_picture.run_program(program, folder, name, lines)
        if rc != 1:
            faults.append('%s: exit %d, not 1' % (name, rc))
        for text in expected:
            if text not in out:
                faults.append('%s: "%s" not said\n%s' % (name, text, out))
        if WRITTEN in out or os.path.exists(os.path.join(folder, name + '.PS')):
            faults.append('%s: a plot file was written' % name)
    # A later run replays the remembered function display without the
    # dialog's choices of this run: said, and never "written".
    rc, out = display_picture.run_program(program, folder, 'curve', ['plot'], new=False)
    if rc != 1 or 'Unable to access plot data. Cannot plot function' not in out or WRITTEN in out:
        faults.append('later plot: exit %d\n%s' % (rc, out))
    if 'Cannot write the display to the plot file.' not in out:
        faults.append('later plot: the failure is not said\n%s' % out)
    return faults


def main():
    return display_picture.run_checks(__doc__, (check_curve, check_formula_function, check_surfaces, check_contour_accuracy, check_fixed_limits, check_hpgl_dots,
                                                   check_scales, check_any_number_of_arguments, check_refusals))


if __name__ == '__main__':
    sys.exit(main())
