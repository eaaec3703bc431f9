"""The worked examples' pictures: each example that draws writes its plot file
in its own folder of run_examples.sh's work folder; Ghostscript renders every
page through the displays' picture tool, and what the pictures show is checked
against what the example printed (WORK/NAME.out) or against references
computed here with SciPy:

  03  the series system's diagram is one line of two boxes a union's pitch
      apart, the parallel system's a column of two boxes a row apart
  04  the histogram of the samples is a density (area 1) whose mean and
      standard deviation are the printed estimates; the axes hold its
      curves (nothing said to be cut at the frame)
  05  the pie's slice edges stand where the printed importance factors put
      them, in the order the variables were created
  06  the fitted density is SciPy's Gumbel density of the printed fit, over a
      histogram of area 1 centred on the data's mean
  09  the pie's slice edges stand where the printed factors of r and of the
      group of the correlated loads put them, in that order
  10  the empirical distribution function passes 0.05, 0.5 and 0.95 at the
      printed fractiles
  11  the study's line of beta passes through the three printed indices
  13  the distribution function is SciPy's lognormal one of y

  check_example_pictures.py WORK
"""
import math
import os
import re
import sys

import numpy as np
from scipy import stats

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'app', 'displays', 'tests', 'tools')
sys.path.insert(0, TOOLS)
import check_event_picture as events  # noqa: E402
import check_importance_picture as importance  # noqa: E402
import display_picture  # noqa: E402
import ps_paths  # noqa: E402


def printed(work, name, pattern):
    """The numbers of the first group of PATTERN in each matching line of
    the example's output, in order."""
    with open(os.path.join(work, name + '.out')) as f:
        return [float(m.group(1)) for m in re.finditer(pattern, f.read(), re.M)]


def axes_of(work, name, plot, x_limits, y_limits, page=1):
    picture = display_picture.render_page(os.path.join(work, name), plot, page)
    return display_picture.Axes(picture, x_limits, y_limits)


def filled(axes):
    """The picture's marked pixels: ink and the light grey of filled bars."""
    return np.any(axes.picture.image < 250, axis=-1)


def dark(axes):
    """The pixels of lines and marks, darker than any bar's fill."""
    return np.any(axes.picture.image < 128, axis=-1)


def solid_profile(axes, xs):
    """For each x the top of the filled area standing on the X axis (a
    filled histogram bar), as data y; 0 where the column above the axis is
    clear. Dotted grid points and dashed curves above a bar do not join it."""
    (y0, y1) = axes.y_limits
    per_row = (y1 - y0) / (axes.bottom - axes.top)
    fill = filled(axes)
    heights = []
    for x in xs:
        _, c = axes.pixel(x, y0)
        r = axes.bottom - 2
        if not fill[r, c]:
            heights.append(0.0)
            continue
        while r > axes.top and fill[r - 1, c]:
            r -= 1
        heights.append(y0 + (axes.bottom - r) * per_row)
    return np.array(heights)


def histogram_moments(axes, lo, hi):
    """Area, mean and standard deviation of the filled histogram between data
    x LO and HI, read column by column."""
    dx = axes.data_per_pixel()[0]
    xs = np.arange(lo, hi, dx)
    h = solid_profile(axes, xs)
    area = float(np.sum(h) * dx)
    mean = float(np.sum(xs * h) / np.sum(h))
    sd = float(np.sqrt(np.sum((xs - mean)**2 * h) / np.sum(h)))
    return area, mean, sd


def shown_over_bars(axes, points, tol=2):
    """Of the data points POINTS (x, y) that lie inside a histogram bar (the
    bar's fill below and above them), the share at which a dark line or mark
    shows on a light bar: dark ink within TOL pixels, and the bar's fill
    light a few pixels away. A black bar hides what is drawn over it."""
    fill, ink = filled(axes), dark(axes)
    inside = shown = 0
    for x, y in points:
        r, c = axes.pixel(x, y)
        if not (fill[r + 3 * tol, c] and fill[r - 3 * tol, c]):
            continue
        inside += 1
        light = not ink[r + 3 * tol, c] or not ink[r - 3 * tol, c]
        if light and ink[r - tol:r + tol + 1, c - tol:c + tol + 1].any():
            shown += 1
    return inside, shown


def near(faults, what, got, want, tolerance):
    if not abs(got - want) <= tolerance:
        faults.append('%s: %.5g, expected %.5g +- %.3g' % (what, got, want, tolerance))


def check_03(work, faults):
    folder = os.path.join(work, '03_series_parallel')
    series = events.boxes(events.ink_of(folder, 'systems'))
    checks = events.Checks()
    events.check_union_lines(checks, series, [2])
    # The parallel system is on the second page.
    upright = display_picture.render_page(folder, 'systems', 2).image
    parallel = events.boxes(np.any(upright < 128, axis=-1).T[:, ::-1])
    u = events.unit(parallel, 1.0)
    rows = events.lines_of(parallel, 0.25 * events.ROW * u)
    checks.equal('parallel: boxes per row', [len(g) for g in rows], [1, 1])
    if [len(g) for g in rows] == [1, 1]:
        checks.near('parallel: rows apart', rows[0][0][1] - rows[1][0][1], events.ROW * u, 1.5)
        checks.near('parallel: the boxes one above the other', rows[1][0][0], rows[0][0][0], 1.5)
    faults += ['03 ' + f for f in checks.faults]


def check_04(work, faults):
    name = '04_distribution_monte_carlo'
    mean = printed(work, name, r'Estimated Mean:\s+(\S+)')[0]
    sd = printed(work, name, r'Estimated Standard Deviation:\s+(\S+)')[0]
    axes = axes_of(work, name, 'product_density', (0, 120), (0, 0.035))
    # The fixed axes hold every curve: the program says nothing of a curve
    # cut at the frame.
    with open(os.path.join(work, name + '.out')) as f:
        cut = [line.strip() for line in f if '% of curve' in line]
    if cut:
        faults.append('04: the axes cut the data: %s' % '; '.join(cut))
    area, m, s = histogram_moments(axes, 0.5, 119.5)
    # Binned and read to a pixel: the mean to a tenth of a standard
    # deviation, the spread and the area to 5 %.
    near(faults, '04 histogram area', area, 1.0, 0.05)
    near(faults, '04 histogram mean', m, mean, 0.1 * sd)
    near(faults, '04 histogram standard deviation', s, sd, 0.05 * sd)
    # The normal fit's peak 1 / (sqrt(2 pi) sd) stands at the mean, above
    # the histogram or on it.
    peak = stats.norm.pdf(0.0, scale=sd)
    if not axes.inked(mean, peak, tol=4):
        faults.append('04: nothing drawn at the normal fit\'s peak (%.2f, %.5f)' % (mean, peak))
    # The normal fit where it runs inside the bars shows over them (its
    # dashes leave gaps, so most of its points, not all).
    xs = np.arange(20.0, 100.0, 0.25)
    inside, shown = shown_over_bars(axes, [(x, stats.norm.pdf(x, mean, sd)) for x in xs])
    if inside < 40 or shown < 0.5 * inside:
        faults.append('04: the normal fit shows at %d of its %d points inside the bars' % (shown, inside))
    widths = []
    pen_widths(widths, os.path.join(work, name, 'product_density.PS'))
    faults += ['04 pen widths: ' + f for f in widths]


def pen_widths(faults, ps):
    """The pen widths of a graph read from the PostScript: its data curves
    (the paths of many vertices) clearly heavier than its grid (the longest
    straight lines but the page's frame and label band, which span the
    plot), and everything else (axes, ticks, texts, frames, bar outlines)
    no hairline."""
    found = ps_paths.strokes(ps)
    longest = max(math.dist(a, b) for _, line in found for a, b in zip(line, line[1:]))

    def span(line):
        """The length of a straight two-point line along a page axis."""
        if len(line) != 2:
            return 0.0
        (ax, ay), (bx, by) = line
        return math.dist(line[0], line[1]) if abs(ax - bx) < 1e-3 or abs(ay - by) < 1e-3 else 0.0

    spans = sorted({round(span(line)) for _, line in found if span(line) < 0.9 * longest})
    across = [(width, line) for width, line in found
              if span(line) < 0.9 * longest and any(abs(span(line) - s) <= 1 for s in spans[-2:])]
    # The plot's box: the grid's outer lines lie on the axes, drawn there
    # too; the lines inside are the grid alone.
    xs = [x for _, line in across for x, _ in line]
    ys = [y for _, line in across for _, y in line]
    box = (min(xs), max(xs), min(ys), max(ys))

    def on_edge(line):
        (ax, ay), (bx, by) = line
        return any(abs(ax - e) < 0.5 and abs(bx - e) < 0.5 for e in box[:2]) or \
            any(abs(ay - e) < 0.5 and abs(by - e) < 0.5 for e in box[2:])

    curves = [width for width, line in found if len(line) >= 30]
    grid = [width for width, line in across if not on_edge(line)]
    edges = [width for width, line in across if on_edge(line)]
    rest = [width for width, line in found if len(line) < 30 and (width, line) not in across]
    if len(curves) < 2 or len(grid) < 4 or not edges or not rest:
        faults.append('%d curves, %d grid lines, %d lines on the axes, %d other paths found' %
                      (len(curves), len(grid), len(edges), len(rest)))
        return
    if not 0.8 <= min(curves) <= max(curves) <= 2.0:
        faults.append('curves %.2f..%.2f pt wide, not 0.8..2' % (min(curves), max(curves)))
    if max(grid) > 0.5 * min(curves):
        faults.append('grid %.2f pt wide, not under half the curves\' %.2f' % (max(grid), min(curves)))
    if max(edges) < 0.5 or min(rest) < 0.5:
        faults.append('axes from %.2f pt, frames and texts from %.2f pt wide, not 0.5 at least' %
                      (max(edges), min(rest)))


def check_pie(faults, work, name, plot, slices):
    """The pie of NAME's PLOT: its slices' edges stand where the printed
    factors of SLICES (names, in the order of the pie's slices) put them."""
    shares = [printed(work, name, r'^ +%s +([0-9.]+)$' % re.escape(v))[0] for v in slices]
    found = importance.slice_edges(os.path.join(work, name), plot)
    if found is None:
        faults.append('%s: no pie in the picture' % name[:2])
        return
    angles, _ = found
    faults.extend(importance.edge_faults(name[:2], angles, importance.edge_angles(shares)))


def check_05(work, faults):
    # The slices in the order the variables were created.
    check_pie(faults, work, '05_plugin_beam_moment', 'beam_importance', ('p1', 'p2', 'ts', 'tc'))


def check_06(work, faults):
    name = '06_fitted_gumbel'
    mean = printed(work, name, r'Distribution Gumbel.*\s(\S+)\s+\S+$')[0]
    sd = printed(work, name, r'Stand-Dev.*\s(\S+)\s+\S+$')[0]
    # Gumbel's scale and location from the mean and standard deviation.
    scale = sd * np.sqrt(6.0) / np.pi
    law = stats.gumbel_r(loc=mean - np.euler_gamma * scale, scale=scale)
    axes = axes_of(work, name, 'gumbel_fit', (4, 20), (0, 0.6))
    # The dashed curve, where it stands above the histogram: around the mode
    # and in the upper tail.
    xs = list(np.arange(9.0, 9.8, 0.1)) + list(np.arange(14.9, 19.0, 0.2))
    hits = sum(axes.inked(x, law.pdf(x)) for x in xs)
    if hits < 0.8 * len(xs):
        faults.append('06: the curve is on SciPy\'s density at %d of %d points' % (hits, len(xs)))
    # Places away from the grid's lines too (every 2 along x, 0.1 along y).
    for x, y in ((7.0, 0.15), (13.0, 0.45), (17.0, 0.15)):
        if axes.inked(x, y):
            faults.append('06: ink at (%g, %g), away from the fit and the data' % (x, y))
    data = [8.1, 9.4, 10.2, 11.7, 9.9, 12.5, 10.8, 8.7, 13.9, 10.1]
    area, m, _ = histogram_moments(axes, 4.05, 19.95)
    # The observations' marks on the axis show in the bars standing over
    # them: dark ink just above the axis at each, on a light fill.
    ink = dark(axes)
    for x in data:
        r, c = axes.pixel(x, 0.0)
        mark = ink[r - 5:r - 1, c - 1:c + 2].any()
        light = not ink[r - 12, c - 6:c + 7].all()
        if not (mark and light):
            faults.append('06: the observation mark at %g does not show over the bar' % x)
    near(faults, '06 histogram area', area, 1.0, 0.05)
    near(faults, '06 histogram mean', m, np.mean(data), 0.3)


def check_09(work, faults):
    # The independent r first, then the group of the correlated loads.
    check_pie(faults, work, '09_correlated_nataf', 'nataf_importance', ('r', 'ImpGroup-1'))


def check_10(work, faults):
    name = '10_distribution_latin_hypercube'
    axes = axes_of(work, name, 'lhs_distribution', (0, 160), (0, 1))
    for p in (0.05, 0.5, 0.95):
        x = printed(work, name, r'^ +(\S+) +%.3f$' % p)[0]
        if not axes.inked(x, p):
            faults.append('10: the distribution function does not pass %g at the printed fractile %g' % (p, x))
        for off in (-0.12, 0.12):
            if 0 < p + off < 1 and axes.inked(x, p + off):
                faults.append('10: ink at (%g, %g), off the distribution function' % (x, p + off))


def check_11(work, faults):
    name = '11_parameter_study_sensitivity'
    betas = printed(work, name, r'FORM  Reliability index:\s+(\S+)')[1:4]
    axes = axes_of(work, name, 'beta_study', (170, 230), (2, 3.5))
    means = (180.0, 200.0, 220.0)
    for x, b in zip(means, betas):
        if not axes.inked(x, b):
            faults.append('11: no ink at the printed beta (%g, %g)' % (x, b))
    for x in (190.0, 210.0):
        b = np.interp(x, means, betas)
        if not axes.inked(x, b):
            faults.append('11: the line is not through (%g, %.4f)' % (x, b))
    for x, y in ((183.0, 3.075), (217.0, 2.325)):
        if axes.inked(x, y):
            faults.append('11: ink at (%g, %g), off the line' % (x, y))


def check_13(work, faults):
    name = '13_distribution_mean_value_form'
    # ln y ~ N(ln 50 - zeta^2 / 2, zeta^2), zeta^2 = 2 ln(1.04).
    zeta = np.sqrt(2.0 * np.log(1.04))
    law = stats.lognorm(zeta, scale=50.0 * np.exp(-zeta**2 / 2.0))
    axes = axes_of(work, name, 'mvform_distribution', (20, 100), (0, 1))
    xs = np.arange(26.0, 92.0, 1.0)
    misses = [x for x in xs if not axes.inked(x, law.cdf(x))]
    if misses:
        faults.append('13: off SciPy\'s lognormal distribution function at x = %s' % misses)
    for x in (35.0, 55.0, 75.0):
        for off in (-0.1, 0.1):
            y = law.cdf(x) + off
            if 0 < y < 1 and axes.inked(x, y):
                faults.append('13: ink at (%g, %.3f), off the distribution function' % (x, y))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    work = sys.argv[1]
    faults = []
    for check in (check_03, check_04, check_05, check_06, check_09, check_10, check_11, check_13):
        try:
            check(work, faults)
        except (OSError, RuntimeError, IndexError, ValueError) as e:
            faults.append('%s: %s' % (check.__name__, e))
    return display_picture.report(faults)


if __name__ == '__main__':
    sys.exit(main())
