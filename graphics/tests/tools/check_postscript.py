#!/usr/bin/env python3
"""Runs the PostScript drawing program as a user runs it and reads what it
wrote with Ghostscript, an independent PostScript interpreter.

  check_postscript.py DRAW_PROGRAM [PAGE_PROGRAM]

1. The shapes (two pages) in grey and in colour: Ghostscript renders every
   page to PNG without a message on standard error, and the pixels are where
   the drawing put them (colours of the filled areas, ink on the lines,
   markers, patterns and texts, blank paper elsewhere); Ghostscript's own
   bounding box of each page lies inside the file's %%BoundingBox (within
   half the widest line or marker, which the file's box leaves out), and the
   file renders as an EPSF too (-dEPSCrop).
2. A portrait page: the same places under the portrait page set-up.
3. Nothing drawn: one page, "%%BoundingBox: 0 0 0 0", rendered blank.
4. A long polyline and a filled area of 150 vertices (several chunks).
5. A full disk (a 12 KiB tmpfs in a mount namespace of its own where that
   can be made, and /dev/full): error 23, exit code 1, never the success line.
6. A read-only folder: the file is not opened, exit code 1, no success line.
7. With PAGE_PROGRAM: the common test page drawn onto device 58 in grey and
   colour renders without messages; the first page has ink within the
   drawable area only, the second its filled octagon inside its frame.

Ghostscript runs quietly (-q): Ghostscript 10.00.0 stops with "/undefined in
--EPSBoundingBoxProcess--" while it prints its warning about a header
"%%BoundingBox: (atend)" (any EPSF that gives its box in the trailer, even a
seven-line one), and quietly it only ignores the box. For the same reason
-dEPSCrop renders the whole sheet; the box itself is checked against
Ghostscript's bbox device instead.

Where a drawing coordinate lands: the page is A4 (595 x 842 points) with
margins of 20 and 25 points; in landscape the device point (X, Y) (1/300
inch, NDC 1.0 = S = 2312 units) lies at page point (20 + 0.24 Y,
816 - 0.24 X); in portrait at (20 + 0.24 X, 25 + 0.24 Y), S the same.
"""
import os
import re
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_command_file import expect_run, in_namespace, run  # noqa: E402

SUCCESS = 'PostScript file written'
DPI = 72
PAGE_H = 842


def gs_render(ps, png_pattern, extra=()):
    """Renders every page; returns (return code, standard error)."""
    cmd = ['gs', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-q', '-sDEVICE=png16m', '-sPAPERSIZE=a4',
           '-r%d' % DPI, '-sOutputFile=' + png_pattern] + list(extra) + [ps]
    result = subprocess.run(cmd, capture_output=True, text=True)
    return result.returncode, result.stderr


def gs_bboxes(ps):
    result = subprocess.run(['gs', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-q', '-sDEVICE=bbox', ps],
                            capture_output=True, text=True)
    return [tuple(float(v) for v in m.groups())
            for m in re.finditer(r'%%HiResBoundingBox: (\S+) (\S+) (\S+) (\S+)', result.stderr)]


def load(png):
    image = matplotlib.image.imread(png)
    return np.round(image[:, :, :3] * 255).astype(int)


class Page:
    """Maps NDC (x, y) of a drawing to PNG pixels."""

    def __init__(self, image, portrait=False):
        self.image = image
        self.portrait = portrait
        self.s = 2312

    def pixel(self, x, y):
        X, Y = x * self.s, y * self.s
        if self.portrait:
            px, py = 20 + 0.24 * X, 25 + 0.24 * Y
        else:
            px, py = 20 + 0.24 * Y, 816 - 0.24 * X
        return int(round((PAGE_H - py) * DPI / 72.0)), int(round(px * DPI / 72.0))

    def region(self, x, y, half=2):
        r, c = self.pixel(x, y)
        return self.image[max(r - half, 0):r + half + 1, max(c - half, 0):c + half + 1]

    def box(self, x0, y0, x1, y1):
        r0, c0 = self.pixel(x0, y0)
        r1, c1 = self.pixel(x1, y1)
        return self.image[min(r0, r1):max(r0, r1) + 1, min(c0, c1):max(c0, c1) + 1]


def ink(pixels):
    return np.any(pixels < 200, axis=-1)


def check_colour(faults, what, pixels, expected, tolerance=12):
    if pixels.size == 0:
        faults.append('%s: outside the picture' % what)
        return
    mean = pixels.reshape(-1, 3).mean(axis=0)
    if np.any(np.abs(mean - np.array(expected)) > tolerance):
        faults.append('%s: colour %s, expected %s' % (what, np.round(mean).tolist(), expected))


def check_shapes_page1(faults, what, page, colour):
    grey = lambda g: [round(255 * g)] * 3  # noqa: E731
    red = [255, 0, 0] if colour else grey(0.3)
    blue = [0, 0, 255] if colour else grey(0.11)
    check_colour(faults, what + ' red square', page.box(0.15, 0.15, 0.25, 0.25), red)
    check_colour(faults, what + ' blue triangle', page.region(0.5, 0.16, 3), blue)
    white = [255, 255, 255]
    for x, y in [(0.8, 0.2), (0.7, 0.35), (0.3, 0.65), (0.9, 0.68), (1.01, 0.5), (0.5, 1.01)]:
        check_colour(faults, what + ' blank at (%g, %g)' % (x, y), page.region(x, y), white, 2)
    for x, y, name in [(0.5, 0.02, 'frame bottom'), (0.02, 0.5, 'frame left'), (0.98, 0.5, 'frame right'),
                       (0.5, 0.98, 'frame top'), (0.9, 0.2, 'circle right'), (0.7, 0.2, 'circle left'),
                       (0.8, 0.3, 'circle top'), (0.8, 0.1, 'circle bottom')]:
        if not ink(page.region(x, y, 1)).any():
            faults.append('%s: no ink on the %s' % (what, name))
    # The thick line is about 3 points wide, the frame line under one.
    thick = ink(page.box(0.5, 0.88, 0.5, 0.92)).sum()
    if thick < 2:
        faults.append('%s: thick line %d pixels wide' % (what, thick))
    dashed = np.mean([ink(page.region(0.12 + 0.76 * k / 199.0, 0.85, 1)).any() for k in range(200)])
    if not 0.3 < dashed < 0.85:
        faults.append('%s: dashed line inked on %.2f of its length' % (what, dashed))
    for n in range(1, 9):
        if not ink(page.region(0.1 * n, 0.78, 3)).any():
            faults.append('%s: marker %d missing' % (what, n))
    pattern = ink(page.box(0.11, 0.41, 0.24, 0.54)).mean()
    if not 0.15 < pattern < 0.85:
        faults.append('%s: built-in pattern inked on %.2f of the square' % (what, pattern))
    user = page.box(0.36, 0.41, 0.49, 0.54).reshape(-1, 3).mean()
    if not 30 < user < 110:
        faults.append('%s: user pattern mean level %.0f, not between black and grey' % (what, user))
    for name, box in [('Helvetica text', (0.6, 0.55, 0.95, 0.6)), ('Times text', (0.6, 0.42, 0.8, 0.47))]:
        share = ink(page.box(*box)).mean()
        if not 0.05 < share < 0.8:
            faults.append('%s: %s inked on %.2f of its box' % (what, name, share))
    if ink(page.box(0.84, 0.42, 0.95, 0.47)).any():
        faults.append('%s: the Times text runs past its end point' % what)


def check_shapes_page2(faults, what, page, colour):
    check_colour(faults, what + ' green square', page.box(0.35, 0.35, 0.65, 0.65),
                 [0, 255, 0] if colour else [round(255 * 0.59)] * 3)
    check_colour(faults, what + ' page 2 blank where page 1 had red', page.box(0.15, 0.15, 0.25, 0.25),
                 [255, 255, 255], 2)


def file_bbox(ps):
    text = open(ps, encoding='latin-1').read()
    boxes = re.findall(r'^%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+) ?$', text, re.M)
    pages = re.findall(r'^%%Pages: (\d+) ?$', text, re.M)
    return [int(v) for v in boxes[-1]] if boxes else None, int(pages[-1]) if pages else None, text


def check_file(faults, what, ps, pages, page_checks, portrait=False):
    box, count, text = file_bbox(ps)
    if count != pages:
        faults.append('%s: %%%%Pages: %s, expected %d' % (what, count, pages))
    if '\n\n' in text:
        faults.append('%s: an empty line' % what)
    folder = os.path.dirname(ps)
    stem = os.path.join(folder, os.path.basename(ps) + '-%d.png')
    code, err = gs_render(ps, stem)
    if code != 0 or err:
        faults.append('%s: Ghostscript exit %d, standard error %r' % (what, code, err))
        return
    code, err = gs_render(ps, os.path.join(folder, 'crop-%d.png'), ['-dEPSCrop'])
    if code != 0 or err:
        faults.append('%s: Ghostscript -dEPSCrop exit %d, standard error %r' % (what, code, err))
    for k, check in enumerate(page_checks, start=1):
        check(faults, '%s page %d' % (what, k), Page(load(stem % k), portrait))
    if box is not None and box != [0, 0, 0, 0]:
        slack = 4.0
        for k, (x0, y0, x1, y1) in enumerate(gs_bboxes(ps), start=1):
            if x0 < box[0] - slack or y0 < box[1] - slack or x1 > box[2] + slack or y1 > box[3] + slack:
                faults.append('%s page %d: ink %s outside %%%%BoundingBox %s' % (what, k, (x0, y0, x1, y1), box))
    return box


def test_page_first(faults, what, page):
    """Ink on the page, and none beyond the drawable area."""
    share = ink(page.image).mean()
    if not 0.01 < share < 0.5:
        faults.append('%s: %.3f of the sheet inked' % (what, share))
    if ink(page.box(1.44, 0.0, 1.6, 1.0)).any():
        faults.append('%s: ink beyond the drawable area' % what)


def test_page_second(faults, what, page):
    """The octagon filled at the centre of the viewport (0.2, 0.8) x (0.2,
    0.8), its frame, and blank paper outside it."""
    share = ink(page.box(0.45, 0.42, 0.55, 0.48)).mean()
    if share < 0.2:
        faults.append('%s: the octagon is not filled (%.2f inked)' % (what, share))
    for x, y in [(0.2, 0.3), (0.8, 0.3), (0.3, 0.2), (0.3, 0.8)]:
        if not ink(page.region(x, y, 2)).any():
            faults.append('%s: no frame at (%g, %g)' % (what, x, y))
    for x, y in [(0.1, 0.5), (1.0, 0.5), (0.5, 0.1), (0.5, 0.9)]:
        check_colour(faults, '%s blank at (%g, %g)' % (what, x, y), page.region(x, y), [255, 255, 255], 2)


def main():
    program = os.path.abspath(sys.argv[1])
    page_program = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    faults = []
    with tempfile.TemporaryDirectory(prefix='grip-ps-') as folder:
        # 1. The shapes in grey and colour, in a file whose name has blanks.
        for colour in (False, True):
            name = os.path.join(folder, 'shapes %s.eps' % ('colour' if colour else 'grey'))
            result = run(program, (['--colour'] if colour else []) + [name], folder)
            expect_run(faults, name, result, 0, [SUCCESS])
            checks = [lambda f, w, p, c=colour: check_shapes_page1(f, w, p, c),
                      lambda f, w, p, c=colour: check_shapes_page2(f, w, p, c)]
            check_file(faults, os.path.basename(name), name, 2, checks)

        # 2. Portrait.
        name = os.path.join(folder, 'portrait.eps')
        result = run(program, ['--colour', '--portrait', name], folder)
        expect_run(faults, 'portrait', result, 0, [SUCCESS])
        check_file(faults, 'portrait', name, 2, [lambda f, w, p: check_shapes_page1(f, w, p, True),
                                                  lambda f, w, p: check_shapes_page2(f, w, p, True)], True)

        # 3. Nothing drawn.
        name = os.path.join(folder, 'empty.eps')
        result = run(program, ['--drawing', 'empty', name], folder)
        expect_run(faults, 'empty', result, 0, [SUCCESS])

        def blank(f, w, p):
            if ink(p.image).any():
                f.append('%s: ink on an empty page' % w)
        box = check_file(faults, 'empty', name, 1, [blank])
        if box != [0, 0, 0, 0]:
            faults.append('empty: %%%%BoundingBox %s, expected 0 0 0 0' % box)

        # 4. Long paths.
        name = os.path.join(folder, 'long.eps')
        result = run(program, ['--colour', '--drawing', 'long', name], folder)
        expect_run(faults, 'long', result, 0, [SUCCESS])

        def long_page(f, w, p):
            for k in range(0, 250, 10):
                x = 0.05 + 0.9 * k / 249.0
                if not ink(p.region(x, 0.75 + 0.1 * np.sin(20.0 * x), 2)).any():
                    f.append('%s: the wave has no ink at x = %.3f' % (w, x))
            check_colour(f, w + ' disc', p.box(0.4, 0.25, 0.6, 0.45), [255, 0, 0])
            check_colour(f, w + ' beside the disc', p.region(0.5, 0.1), [255, 255, 255], 2)
        check_file(faults, 'long', name, 1, [long_page])
        text = open(name, encoding='latin-1').read()
        if text.count('GpP') < 2:
            faults.append('long: the 150-vertex area is not written in chunks')

        # 5. A full disk: a 12 KiB tmpfs, and /dev/full.
        disk = os.path.join(folder, 'small disk')
        os.mkdir(disk)
        script = 'mount -t tmpfs -o size=12k tmpfs "$1" || exit 97; exec "$2" --repeat 20 "$1/full.eps"'
        result = in_namespace(folder, script, disk, program)
        if result is not None:
            expect_run(faults, 'full tmpfs', result, 1, [r'GRIP ERROR +23\n'], [SUCCESS])
        result = run(program, ['/dev/full'], folder)
        expect_run(faults, '/dev/full', result, 1, [r'GRIP ERROR +23\n'], [SUCCESS])

        # 6. A read-only folder (a read-only mount: root writes through modes).
        locked = os.path.join(folder, 'locked')
        os.mkdir(locked)
        script = 'mount -t tmpfs -o ro tmpfs "$1" || exit 97; exec "$2" "$1/page.eps"'
        result = in_namespace(folder, script, locked, program)
        if result is None:
            os.chmod(locked, 0o555)
            result = run(program, [os.path.join(locked, 'page.eps')], folder)
        expect_run(faults, 'read-only folder', result, 1, ['Cannot open the plot file'], [SUCCESS])

        # 7. The common test page on device 58, in grey and in colour.
        if page_program:
            for options in ([], ['--options', '0,1']):
                name = os.path.join(folder, 'test page%s.eps' % (' colour' if options else ''))
                result = run(page_program, ['--device', '58'] + options + [name], folder)
                expect_run(faults, name, result, 0, ['Plot file closed'])
                if os.path.exists(name):
                    check_file(faults, os.path.basename(name), name, 2, [test_page_first, test_page_second])

    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
