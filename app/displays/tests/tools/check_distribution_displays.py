"""The distribution display as a user makes it: a command file creates a
normal variable (mean 10, standard deviation 2), and processes of their own
display its density and its distribution function into PostScript plot files
with fixed axes; Ghostscript renders them, and the curves found in the
pictures are checked against scipy.stats.norm (the density peaks at 10, the
distribution function crosses 0.5 there); a density taller than its fixed
Y axis is cut where it crosses the frame, never drawn along it, and the
console says how much is cut off. Then what must not end the
program or be reported as written: a fixed axis of no width (refused),
a variable that is no distribution (nothing drawn, the run fails) and a plot
file that cannot be written.

  check_distribution_displays.py PROGRAM [KEEP_FOLDER]
"""
import math
import os
import sys
import tempfile

from scipy import stats

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display_picture  # noqa: E402
import ps_paths  # noqa: E402

MODEL = ["create variable x 'the load' distribution normal mean-std 10 2",
         "create function twice 'twice x' formula ( include x 'the load' ) '2 * x'",
         "create variable y 'twice the load' function twice x"]
WRITTEN = 'The display has been written to the plot file.'
NORMAL = stats.norm(10.0, 2.0)


def show(program, folder, name, x_limits, y_limits, command):
    """The display COMMAND drawn into NAME.PS with the axes fixed; its
    exit code and output."""
    return display_picture.run_program(program, folder, 'model',
                                       display_picture.display_settings(name, x_limits, y_limits) + [command], new=False)


def curve_top(axes, x):
    """The highest inked data y of the column at x (the curve), or None."""
    rows = axes.curve_rows(x)
    return rows[-1] if rows else None


def check_curve(faults, name, axes, f, tolerance):
    xs = [2.0 + 0.25 * k for k in range(65)]
    tops = [(x, curve_top(axes, x)) for x in xs]
    found = [(x, y) for x, y in tops if y is not None]
    if len(found) < 50:
        faults.append('%s: the curve was found in %d of %d columns' % (name, len(found), len(xs)))
        return found
    worst = max(abs(y - f(x)) for x, y in found)
    if worst > tolerance:
        faults.append('%s: the curve lies %.4f from SciPy\'s' % (name, worst))
    return found


def check_cut_density(program, folder):
    """The density under a Y axis fixed at 0..0.1, below its peak 0.199: the
    curve ends where it crosses the frame, at the x where SciPy's density is
    0.1, and starts again where it comes back; no vertex lies on the frame
    where the density is above it (a curve cut flat along the frame would
    put its vertices there); the console says what share is cut off."""
    faults = []
    rc, out = show(program, folder, 'cut', (0, 20), (0, 0.1), 'display distribution ( x ) density')
    if rc != 0:
        return ['the cut density: exit %d\n%s' % (rc, out)]
    paths = ps_paths.polylines(os.path.join(folder, 'cut.PS'))
    axes = ps_paths.AxisFrame(paths, (0, 20), (0, 0.1))
    curves = sorted(([axes.data(*p) for p in line] for line in paths if len(line) >= 20), key=lambda c: c[0][0])
    vertices = [p for line in curves for p in line]
    # The density is 0.1 where |x - 10| / 2 = u, u = NORMAL's own standard
    # normal value there.
    u = math.sqrt(2.0 * math.log(1.0 / (0.1 * 2.0 * math.sqrt(2.0 * math.pi))))
    crossings = [10.0 - 2.0 * u, 10.0 + 2.0 * u]
    top = 0.1 - 1e-4
    if len(curves) != 2:
        return ['the cut density: %d pieces of curve, not 2' % len(curves)]
    wrong = [(x, y) for x, y in vertices if y >= top and min(abs(x - c) for c in crossings) > 0.05]
    if wrong:
        faults.append('the cut density: %d vertices on the frame away from the crossings, from x %.3f to %.3f'
                      % (len(wrong), min(x for x, _ in wrong), max(x for x, _ in wrong)))
    for (x, y), c in zip([curves[0][-1], curves[1][0]], crossings):
        if abs(x - c) > 0.05 or abs(y - 0.1) > 1e-3:
            faults.append('the cut density crosses the frame at (%.3f, %.4f), SciPy at (%.3f, 0.1)' % (x, y, c))
    worst = max(abs(y - NORMAL.pdf(x)) for x, y in vertices if y < top)
    if worst > 2e-3:
        faults.append('the cut density lies %.4f from SciPy\'s' % worst)
    # The points lie evenly in the standard normal value from -5 to 5 over
    # the fixed X axis, so the share above the frame is that of |u| < u0.
    said = [line for line in out.splitlines() if 'of curve 1' in line and 'lies above y-max 0.1' in line]
    if len(said) != 1:
        faults.append('the cut density: the console says %r' % said)
    else:
        percent = float(said[0].split('%')[0].split()[-1])
        expected = 100.0 * u / 5.0
        if abs(percent - expected) > 1.5:
            faults.append('the cut density: %g %% said to be cut off, %.1f %% of its points are' % (percent, expected))
    return faults


def check(program, folder):
    faults = []
    rc, out = display_picture.run_program(program, folder, 'model', MODEL)
    if rc != 0:
        return ['the model: exit %d\n%s' % (rc, out)]

    rc, out = show(program, folder, 'density', (0, 20), (0, 0.25), 'display distribution ( x ) density')
    if rc != 0:
        return ['the density: exit %d\n%s' % (rc, out)]
    axes = display_picture.Axes(display_picture.render_page(folder, 'density', 1), (0, 20), (0, 0.25))
    # Within three pixels (a marker on the curve stands a few above it).
    tolerance = 3 * axes.data_per_pixel()[1] + 0.004
    found = check_curve(faults, 'density', axes, NORMAL.pdf, tolerance)
    if found:
        peak = max(found, key=lambda p: p[1])[0]
        if abs(peak - 10.0) > 0.3:
            faults.append('density: the peak at %.2f, not 10' % peak)

    rc, out = show(program, folder, 'cdf', (0, 20), (0, 1), 'display distribution ( x ) distribution')
    if rc != 0:
        return faults + ['the distribution function: exit %d\n%s' % (rc, out)]
    axes = display_picture.Axes(display_picture.render_page(folder, 'cdf', 1), (0, 20), (0, 1))
    found = check_curve(faults, 'cdf', axes, NORMAL.cdf, 3 * axes.data_per_pixel()[1] + 0.015)
    below = [x for x, y in found if y < 0.5]
    above = [x for x, y in found if y > 0.5]
    if not below or not above or not (9.5 <= max(below) <= 10.0 <= min(above) <= 10.5):
        faults.append('cdf: does not cross 0.5 at 10')

    faults += check_cut_density(program, folder)

    # A fixed axis of no width is a slip in the settings: refused with the
    # limits said, the run failed but not ended.
    rc, out = show(program, folder, 'narrow', (7, 7), (0, 1), 'display distribution ( x ) distribution')
    if rc != 1 or 'The fixed limits on the X axis are the same point: 7' not in out or \
            'Exit from KESTRA' not in out:
        faults.append('a fixed axis of no width: exit %d\n%s' % (rc, out))

    # A variable that is no distribution is not offered: nothing drawn.
    rc, out = show(program, folder, 'nothing', None, None, 'display distribution ( y ) density')
    if rc == 0 or 'Cannot match: y' not in out or os.path.exists(os.path.join(folder, 'nothing.PS')):
        faults.append('a variable that is no distribution: exit %d\n%s' % (rc, out))

    # A plot file that cannot be written is never reported as written.
    rc, out = display_picture.run_program(
        program, folder, 'model',
        display_picture.display_settings('unwritable') +
        ['display distribution ( x ) density', "set plot prefix '%s/'" % os.path.join(folder, 'no', 'such'), 'plot'],
        new=False)
    if WRITTEN in out or 'Exit from KESTRA' not in out:
        faults.append('an unwritable plot file: exit %d\n%s' % (rc, out))
    return faults


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory(prefix='distribution-displays-') as scratch:
        folder = keep or scratch
        os.makedirs(folder, exist_ok=True)
        return display_picture.report(check(program, folder))


if __name__ == '__main__':
    sys.exit(main())
