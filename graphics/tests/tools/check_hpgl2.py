#!/usr/bin/env python3
"""Runs the HP-GL/2 drawing program as a user runs it, reads every file it
writes with hp2xx (an independent HP-GL reader), renders it to PNG and checks
that the ink lies where the drawing put it.

  check_hpgl2.py DRAWING_PROGRAM [PAGE_PROGRAM]

DRAWING_PROGRAM is kestra-hpgl2-drawing (its picture is described in
hpgl2_drawing.cpp); PAGE_PROGRAM, when given, is the common test page
kestra-grip-page, drawn onto device 63.

hp2xx reads HP-GL/2 with PE, PC, FT, PM, AA, SD, SI, DI and LB; it does not
know PCL: it skips the escapes of the PCL frame ("invalid escape ESC&", "ESC*p",
"ESC*c"), does not eject a page on FF, so that the pages of a PCL file are
drawn over each other, and it ignores TR; it fills shadings (FT10) solid,
and gives the pens their default colours again on every new page (PG).
The checks take that into account: a PCL file's picture is compared with the
pages of the same drawing written pure.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_command_file import expect_run, in_namespace, run  # noqa: E402

ESC = '\x1b'
BEL = '\x07'
SUCCESS_DRAWING = 'HP-GL/2 file closed'
SUCCESS_PAGE = 'Plot file closed'
# A4 landscape in plotter units; the short side is one normalised unit.
PAGE_W, PAGE_H = 11200, 7800
UNIT = 7800
DEFAULT_COLOURS = ('PC0,255,255,255PC1,0,0,0PC2,255,0,0PC3,0,255,0PC4,0,0,255PC5,0,255,255PC6,255,0,255'
                   'PC7,255,255,0')
PCL_A4 = ESC + 'E' + ESC + '&l26a1o1h0E' + ESC + '*p0x0Y' + ESC + '*c8121x5710y0T' + ESC + '%0B'

BLACK, RED, GREEN, BLUE = (0, 0, 0), (1, 0, 0), (0, 0.6, 0), (0, 0, 1)
# hp2xx gives the pens their default colours again at every new page (PG),
# where a plotter keeps the palette: colour 3 is then HP-GL/2's own green.
GREENS = [GREEN, (0, 1, 0)]
ORANGE, PURPLE = (1, 0.5, 0), (0.4, 0.08, 0.72)


class Picture:
    """One page rendered by hp2xx, with plotter coordinates mapped to
    pixels (the frame 0..w x 0..h preset)."""

    def __init__(self, png, w, h):
        self.image = matplotlib.image.imread(png)[:, :, :3]
        self.rows, self.columns = self.image.shape[:2]
        self.w, self.h = w, h

    def pixel(self, x, y):
        return (int(round(self.rows - 1 - y / self.h * (self.rows - 1))),
                int(round(x / self.w * (self.columns - 1))))

    def near(self, x, y, radius):
        row, column = self.pixel(x, y)
        block = self.image[max(row - radius, 0):row + radius + 1, max(column - radius, 0):column + radius + 1]
        return block.reshape(-1, 3)

    def ink(self):
        return self.image.sum(axis=2) < 2.9


def render(hgl, png, w=PAGE_W, h=PAGE_H, preset=True):
    """The pages of HGL rendered by hp2xx: a list of Picture (hp2xx names
    page k + 1 NAME.k.png)."""
    size = ['-w', str(w / 40.0), '-h', str(h / 40.0)]
    frame = ['-x', '0', '-X', str(w), '-y', '0', '-Y', str(h)] if preset else []
    # hp2xx keeps file names in fixed buffers and overflows on long paths
    # (a long TMPDIR): it is given names relative to the PNG's folder.
    where = os.path.dirname(os.path.abspath(png))
    result = subprocess.run(['hp2xx', '-q', '-m', 'png', '-d', '50'] + frame + size +
                            ['-f', os.path.basename(png), os.path.relpath(hgl, where)],
                            capture_output=True, text=True, cwd=where)
    if result.returncode != 0:
        raise AssertionError('hp2xx failed on %s: %s' % (hgl, result.stderr))
    pages = [Picture(png, w, h)]
    stem = png[:-len('.png')]
    k = 1
    while os.path.exists('%s.%d.png' % (stem, k)):
        pages.append(Picture('%s.%d.png' % (stem, k), w, h))
        k += 1
    return pages


def matches(pixel, rgb, tolerance):
    """PIXEL has the colour RGB, or one of the colours of a list RGB."""
    if isinstance(rgb, list):
        return any(matches(pixel, one, tolerance) for one in rgb)
    return all(abs(pixel[k] - rgb[k]) < tolerance for k in range(3))


class Checks:
    def __init__(self):
        self.faults = []

    def fault(self, text):
        self.faults.append(text)

    def has(self, picture, what, x, y, rgb=None, radius=3):
        """Ink (of colour RGB, or any dark ink) within RADIUS pixels of (x, y)."""
        pixels = picture.near(x, y, radius)
        if rgb is None:
            found = any(p.sum() < 1.5 for p in pixels)
        else:
            found = any(matches(p, rgb, 0.16) for p in pixels)
        if not found:
            self.fault('%s: no ink near (%g, %g)' % (what, x, y))

    def blank(self, picture, what, x, y, radius=3):
        if not all(matches(p, (1, 1, 1), 0.05) for p in picture.near(x, y, radius)):
            self.fault('%s: ink near (%g, %g), where nothing was drawn' % (what, x, y))

    def same_ink(self, what, a, b, least=0.95):
        """The ink masks of A and B (masks of equal shape) agree: the
        overlap over the union at least LEAST."""
        if a.shape != b.shape:
            self.fault('%s: pictures of different sizes %s, %s' % (what, a.shape, b.shape))
            return
        union = (a | b).sum()
        overlap = (a & b).sum() / union if union else 1.0
        if overlap < least:
            self.fault('%s: the ink agrees only in %.3f of the inked pixels' % (what, overlap))


def read(path):
    with open(path, 'rb') as f:
        return f.read().decode('latin-1')


# ---- The small drawing ------------------------------------------------------------


def check_drawing_picture(checks, picture, what, colour, items=False, plotter_pens=False):
    """The drawing of hpgl2_drawing.cpp in PICTURE, unit square = UNIT
    plotter units. COLOUR: the colours defined (else all black, the
    triangle shaded); PLOTTER_PENS: the eight-pen plotter (hp2xx's own pen
    colours, no fills)."""
    u = UNIT

    def at(x, y):
        return x * u, y * u

    black = BLACK if colour else None
    for x, y in [(0.5, 0.05), (0.95, 0.5), (0.5, 0.95), (0.05, 0.5)]:
        checks.has(picture, what + ' frame', *at(x, y), rgb=black)
    if plotter_pens:
        checks.blank(picture, what + ' triangle (no fill on the pen plotter)', *at(0.325, 0.28))
        checks.has(picture, what + ' triangle edge', *at(0.325, 0.2))
    else:
        checks.has(picture, what + ' triangle', *at(0.325, 0.28), rgb=RED if colour else None)
        for x, y in [(0.3, 0.3), (0.36, 0.25), (0.25, 0.22)]:
            checks.has(picture, what + ' triangle inside', *at(x, y), rgb=RED if colour else None, radius=1)
    for n in range(1, 6):
        checks.has(picture, what + ' marker %d' % n, *at(0.15 * n, 0.8), rgb=BLUE if colour else None, radius=5)
    for x, y in [(0.7, 0.3), (0.8, 0.3), (0.75, 0.25), (0.75, 0.35)]:
        checks.has(picture, what + ' cross', *at(x, y), rgb=GREENS if colour else None)
    # The dashed diagonal: ink along it, with gaps.
    inked = 0
    for k in range(60):
        t = (k + 0.5) / 60
        x, y = 0.1 + 0.8 * t, 0.1 + 0.5 * t
        if any(p.sum() < 1.5 for p in picture.near(*at(x, y), 1)):
            inked += 1
    if not 15 <= inked <= 55:
        checks.fault('%s: the dashed diagonal has ink at %d of 60 points' % (what, inked))
    for x, y in [(0.5, 0.5), (0.3, 0.6), (0.8, 0.15), (1.2, 0.5), (0.9, 0.9)]:
        checks.blank(picture, what + ' background', *at(x, y))
    if items:
        for x, y in [(0.68, 0.65), (0.52, 0.65), (0.6, 0.73), (0.6, 0.57)]:
            checks.has(picture, what + ' circle', *at(x, y), rgb=black)
        checks.blank(picture, what + ' circle centre', *at(0.6, 0.65))
        row1, column1 = picture.pixel(*at(0.55, 0.15))
        row0, column0 = picture.pixel(*at(0.9, 0.1))
        label = picture.ink()[row1:row0 + 1, column1:column0 + 1].sum()
        if label < 60:
            checks.fault('%s: the label has %d inked pixels' % (what, label))
    else:
        checks.blank(picture, what + ' circle (not drawn)', *at(0.68, 0.65))


def check_framing(checks, what, text, pcl, colour_mode, pages):
    """The file's beginning and end as the drawing's options make them, and no
    line break but the CR LF of every page end."""
    begin = {0: 'INTR0AC;DT' + BEL, 1: 'INNP256TR0AC;DT' + BEL + DEFAULT_COLOURS,
             2: 'INNP8;DT' + BEL}[colour_mode]
    if pcl:
        begin = PCL_A4 + begin
        end = ESC + '%0A' + ESC + 'E\r\n'
        page_end = ESC + '%0A\x0c' + ESC + '%0B\r\n'
    else:
        end = ';SPPG;\r\n'
        page_end = ';PG;\r\n'
    if not text.startswith(begin):
        checks.fault('%s: begins %r, not %r' % (what, text[:len(begin) + 10], begin))
    if not text.endswith(end):
        checks.fault('%s: ends %r, not %r' % (what, text[-20:], end))
    if text.count('\r\n') != pages or text.count('\n') != pages or '\r' in text.replace('\r\n', ''):
        checks.fault('%s: %d line ends for %d pages' % (what, text.count('\n'), pages))
    if text.count(page_end) != pages - 1:
        checks.fault('%s: %d page ends for %d pages' % (what, text.count(page_end), pages))


def check_drawings(checks, program, folder):
    variants = [('pure', False, 0), ('pure colour', False, 1), ('PCL', True, 0), ('PCL colour', True, 1),
                ('pure colour 3', False, 3), ('pen plotter', False, 2)]
    for what, pcl, mode, in variants:
        name = what.replace(' ', '_')
        hgl = os.path.join(folder, name + '.hgl')
        args = (['--pcl'] if pcl else []) + ['--colour', str(mode), '--items', hgl]
        result = run(program, args, folder)
        expect_run(checks.faults, what, result, 0, [SUCCESS_DRAWING])
        check_framing(checks, what, read(hgl), pcl, 2 if mode == 2 else (1 if mode in (1, 3) else 0), 1)
        picture = render(hgl, os.path.join(folder, name + '.png'))[0]
        check_drawing_picture(checks, picture, what, colour=mode in (1, 3), items=True,
                              plotter_pens=mode == 2)

    # Three pages: pure, three pictures; PCL, drawn over each other by hp2xx.
    pure = os.path.join(folder, 'three.hgl')
    expect_run(checks.faults, 'three pages', run(program, ['--colour', '1', '--pages', '3', pure], folder), 0,
               [SUCCESS_DRAWING])
    check_framing(checks, 'three pages', read(pure), False, 1, 3)
    pages = render(pure, os.path.join(folder, 'three.png'))
    if len(pages) != 3:
        checks.fault('three pages: hp2xx drew %d pages' % len(pages))
    for k, picture in enumerate(pages):
        check_drawing_picture(checks, picture, 'three pages, page %d' % (k + 1), colour=True)
    pcl = os.path.join(folder, 'three_pcl.hgl')
    expect_run(checks.faults, 'three PCL pages',
               run(program, ['--pcl', '--colour', '1', '--pages', '3', pcl], folder), 0, [SUCCESS_DRAWING])
    check_framing(checks, 'three PCL pages', read(pcl), True, 1, 3)
    overlaid = render(pcl, os.path.join(folder, 'three_pcl.png'))
    if len(overlaid) == 1 and pages:
        checks.same_ink('three PCL pages over each other', overlaid[0].ink(), pages[0].ink())

    # Portrait: the PCL page upright (x along the short side); the pure file
    # turns the plotter's axes (RO90), which hp2xx shows turned.
    upright = os.path.join(folder, 'portrait_pcl.hgl')
    expect_run(checks.faults, 'PCL portrait', run(program, ['--pcl', '--portrait', '--colour', '1', upright], folder), 0,
               [SUCCESS_DRAWING])
    text = read(upright)
    if not text.startswith(ESC + 'E' + ESC + '&l26a0o1h0E' + ESC + '*p0x0Y' + ESC + '*c5710x8121y0T'):
        checks.fault('PCL portrait: begins %r' % text[:40])
    picture = render(upright, os.path.join(folder, 'portrait_pcl.png'), w=PAGE_H, h=PAGE_W)[0]
    check_drawing_picture(checks, picture, 'PCL portrait', colour=True)
    turned = os.path.join(folder, 'portrait.hgl')
    expect_run(checks.faults, 'pure portrait', run(program, ['--portrait', '--colour', '1', turned], folder), 0,
               [SUCCESS_DRAWING])
    if not read(turned).startswith('INRO90;IP;NP256TR0AC;DT' + BEL):
        checks.fault('pure portrait: begins %r' % read(turned)[:30])
    both = [render(f, os.path.join(folder, os.path.basename(f) + '.auto.png'), preset=False)[0]
            for f in (upright, turned)]
    check_turned(checks, both[0], both[1])


def colour_centre(picture, rgb):
    """The centre of the pixels of colour RGB, as fractions of the inked
    frame's box (x to the right, y up)."""
    ink = picture.ink()
    rows, columns = np.nonzero(ink)
    top, bottom, left, right = rows.min(), rows.max(), columns.min(), columns.max()
    mask = np.all(np.abs(picture.image - np.array(rgb)) < 0.16, axis=2)
    r, c = np.nonzero(mask)
    if len(r) == 0:
        return None
    return (c.mean() - left) / (right - left), (bottom - r.mean()) / (bottom - top)


def check_turned(checks, upright, turned):
    """The red triangle and the green cross of the drawing, upright in the
    PCL portrait page, and turned a quarter clockwise in the pure one: (x, y)
    of the frame's box goes to (1 - y, x)."""
    for what, rgb, (x, y) in [('triangle', RED, (0.325, 0.2833)), ('cross', GREEN, (0.75, 0.3))]:
        fx, fy = (x - 0.05) / 0.9, (y - 0.05) / 0.9
        for name, picture, expected in [('PCL portrait', upright, (fx, fy)), ('pure portrait', turned, (1 - fy, fx))]:
            got = colour_centre(picture, rgb)
            if got is None or abs(got[0] - expected[0]) > 0.03 or abs(got[1] - expected[1]) > 0.03:
                checks.fault('%s: the %s is centred at %s, not %s' % (name, what, got, expected))


# ---- Files that cannot be opened or written -------------------------------------------


def check_failures(checks, program, folder):
    # A full device.
    result = run(program, ['/dev/full'], folder)
    expect_run(checks.faults, '/dev/full', result, 1, [r'GRIP ERROR +23\n'], [SUCCESS_DRAWING])
    # A small disk filled during the drawing, and a folder that cannot be
    # written (the file is not opened, nothing is taken for written), each a
    # tmpfs where one can be mounted.
    result = in_tmpfs(program, folder, 'small disk', 'size=12k', ['--pages', '200'])
    if result is not None:
        expect_run(checks.faults, 'a full tmpfs', result, 1, [r'GRIP ERROR +23\n', r'VALUE +-1\n'],
                   [SUCCESS_DRAWING])
    result = in_tmpfs(program, folder, 'locked', 'ro', [])
    if result is None and os.geteuid() != 0:
        locked = os.path.join(folder, 'locked')
        os.chmod(locked, 0o555)
        result = run(program, [os.path.join(locked, 'plot.hgl')], folder)
    if result is not None:
        expect_run(checks.faults, 'read-only folder', result, 1, ['Cannot open plot file'], [SUCCESS_DRAWING])


def in_tmpfs(program, folder, name, options, args):
    """PROGRAM run with ARGS and a plot file in a tmpfs mounted with OPTIONS
    on the new folder NAME, in a mount namespace of its own; None where this
    user cannot mount one."""
    disk = os.path.join(folder, name)
    os.mkdir(disk)
    script = 'mount -t tmpfs -o "$2" tmpfs "$1" || exit 97; shift 2; exec "$@"'
    return in_namespace(folder, script, disk, options, program, *args, os.path.join(disk, 'plot.hgl'))


def check_names(checks, program, folder):
    """Whole file names: blanks inside and a long name are used whole; the
    file of the name cut to 79 characters is not touched."""
    spaced = os.path.join(folder, 'my plots')
    os.mkdir(spaced)
    name = os.path.join(spaced, 'a drawing.hgl')
    expect_run(checks.faults, 'name with blanks', run(program, [name + '   '], folder), 0, [SUCCESS_DRAWING])
    if not os.path.exists(name) or not read(name).startswith('IN'):
        checks.fault('name with blanks: %r not written' % name)
    if os.path.exists(os.path.join(spaced, 'a')):
        checks.fault('name with blanks: the file "a" was written')
    deep = os.path.join(folder, 'd' * 60)
    os.mkdir(deep)
    long_name = os.path.join(deep, 'p' * 120 + '.hgl')
    cut = long_name[:79]
    with open(cut, 'w') as f:
        f.write('keep')
    expect_run(checks.faults, 'long name', run(program, [long_name], folder), 0, [SUCCESS_DRAWING])
    if not os.path.exists(long_name) or not read(long_name).startswith('IN'):
        checks.fault('long name: not written whole')
    if read(cut) != 'keep':
        checks.fault('long name: the file of the first 79 characters was changed')


# ---- The common test page ---------------------------------------------------------------


def first_page_point(x, y):
    """A point of the page's first picture in plotter units: window (0, 1.2)
    x (0, 1) on the viewport (0.04, 0.96) x (0.1, 0.9)."""
    return (0.04 + x / 1.2 * 0.92) * UNIT, (0.1 + y * 0.8) * UNIT


def second_page_point(x, y):
    """Window (-0.5, 0.5)^2 on the viewport (0.2, 0.8)^2."""
    return (0.2 + (x + 0.5) * 0.6) * UNIT, (0.2 + (y + 0.5) * 0.6) * UNIT


def check_page_pictures(checks, first, second, what, colour):
    c = (lambda rgb: rgb) if colour else (lambda rgb: None)
    p = first_page_point
    checks.has(first, what + ' line type 1', *p(0.17, 0.96), rgb=c(BLACK))
    for marker in range(9):
        checks.has(first, what + ' marker %d' % marker, *p(0.06 + 0.03 * marker, 0.71), rgb=c(BLUE), radius=4)
    # Interior code 1: solid green; code 2: the outline only.
    checks.has(first, what + ' solid square', *p(0.085, 0.545), rgb=c(GREEN), radius=1)
    checks.blank(first, what + ' outlined square inside', *p(0.195, 0.545))
    checks.has(first, what + ' outlined square edge', *p(0.15, 0.545), rgb=c(GREEN))
    checks.has(first, what + ' text at 0 degrees', *p(0.7, 0.95), rgb=c(RED), radius=6)
    checks.has(first, what + ' text at 30 degrees', *p(0.07, 0.07), rgb=c(ORANGE), radius=6)
    checks.has(first, what + ' text at 90 degrees', *p(0.69, 0.2), rgb=c(PURPLE), radius=6)
    checks.has(first, what + ' line to the window edge', *p(1.1, 0.21 + 0.09 * 0.08 / 0.36), rgb=c(BLACK))
    checks.blank(first, what + ' line beyond the window edge', *p(1.3, 0.21 + 0.09 * 0.28 / 0.36))
    checks.blank(first, what + ' empty middle', *p(0.4, 0.25))
    q = second_page_point
    for x, y in [(0, -0.5), (0.5, 0), (0, 0.5), (-0.5, 0)]:
        checks.has(second, what + ' second page frame', *q(x, y), rgb=c(BLACK))
    hatched = sum(any(matches(px, GREENS, 0.16) if colour else px.sum() < 1.5 for px in second.near(*q(x, y), 2))
                  for x, y in [(-0.2, -0.1), (0.1, -0.2), (-0.1, 0.2), (0.2, 0.1)])
    if hatched < 4:
        checks.fault('%s: the octagon is hatched at %d of 4 places' % (what, hatched))
    checks.has(second, what + ' title', *q(0, 0.4), rgb=c(RED), radius=6)
    checks.has(second, what + ' star', *q(0.0, 0.42), rgb=c(BLUE), radius=4)
    checks.blank(second, what + ' outside the second page', *q(0.7, 0.0))


def check_common_page(checks, program, folder):
    variants = [('page pure colour', '0,1,0,1', False, True), ('page PCL colour', '0,0,0,1', True, True),
                ('page pure monochrome', '0,1,0,0', False, False)]
    rendered = {}
    for what, options, pcl, colour in variants:
        hgl = os.path.join(folder, what.replace(' ', '_') + '.hgl')
        result = run(program, ['--device', '63', '--options', options, hgl], folder)
        expect_run(checks.faults, what, result, 0, [SUCCESS_PAGE])
        check_framing(checks, what, read(hgl), pcl, 1 if colour else 0, 2)
        rendered[what] = render(hgl, os.path.join(folder, what.replace(' ', '_') + '.png'))
    pure = rendered['page pure colour']
    if len(pure) != 2:
        checks.fault('page pure colour: hp2xx drew %d pages, not 2' % len(pure))
        return
    check_page_pictures(checks, pure[0], pure[1], 'page pure colour', True)
    mono = rendered['page pure monochrome']
    if len(mono) == 2:
        check_page_pictures(checks, mono[0], mono[1], 'page pure monochrome', False)
        for k in range(2):
            checks.same_ink('page %d monochrome and in colour' % (k + 1), mono[k].ink(), pure[k].ink(), 0.9)
    # The PCL pages drawn over each other: the two pure pages together (the
    # dashes' phase may differ where the second page starts).
    pcl = rendered['page PCL colour']
    checks.same_ink('page PCL over the pure pages', pcl[0].ink(), pure[0].ink() | pure[1].ink(), 0.97)


def main():
    drawing = os.path.abspath(sys.argv[1])
    page = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    keep = os.environ.get('KESTRA_KEEP_PICTURES')
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix='hpgl2-') as folder:
        check_drawings(checks, drawing, folder)
        check_failures(checks, drawing, folder)
        check_names(checks, drawing, folder)
        if page:
            check_common_page(checks, page, folder)
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in os.listdir(folder):
                if name.endswith('.png') or name.endswith('.hgl'):
                    shutil.copy(os.path.join(folder, name), keep)
    for fault in checks.faults:
        print('FAILED: ' + fault)
    return 1 if checks.faults else 0


if __name__ == '__main__':
    sys.exit(main())
