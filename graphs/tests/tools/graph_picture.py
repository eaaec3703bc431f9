"""Pictures of the graph library's sample cases, for the checks of every room.

A case is drawn by the sample program onto the PostScript device (58) as a
user's program draws it, the file rendered by Ghostscript (an independent
PostScript interpreter) to PNG, and the picture loaded as a NumPy array
turned upright: page x to the right, page y upward.

  picture = draw(program, 'axes_frame', folder)   # runs, renders, loads
  picture.inked_box(x0, y0, x1, y1)               # any ink in a page box
  picture.blank_box(x0, y0, x1, y1)               # no ink in a page box
  picture.pixel(x, y)                             # page point -> (row, column)
  picture.data_pixel(x, y, scale)                 # data point -> (row, column)

Page coordinates are the graph library's (0..1 on the default window and
viewport, normalised device coordinates). The PostScript device draws the
NDC square on a landscape A4 sheet: NDC 1.0 is 2312 device units of 1/300
inch, and the device point (X, Y) lies at sheet point (25 + 0.24 X,
20 + 0.24 Y) in points. The file asks for a landscape sheet, on which
Ghostscript renders the picture upright.
"""
import math
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402

DPI = 100
SHEET_H = 595  # the landscape A4 sheet's height in points
NDC_UNITS = 2312


class Scale:
    """The data-to-page scale of one axis: page = lower_page + (v - lower) * s."""

    def __init__(self, page_lower, page_upper, lower, upper):
        self.page_lower, self.page_upper = page_lower, page_upper
        self.lower, self.upper = lower, upper

    def page(self, value):
        return self.page_lower + (value - self.lower) * (self.page_upper - self.page_lower) / (
            self.upper - self.lower)


class Picture:
    """An upright picture: image[row, column, rgb], row 0 at the top."""

    def __init__(self, image, png):
        self.image = image
        self.png = png
        self.k = DPI / 72.0

    def pixel(self, x, y):
        """Page point (x, y) -> (row, column) of the upright picture."""
        X, Y = x * NDC_UNITS, y * NDC_UNITS
        sheet_x, sheet_y = 25 + 0.24 * X, 20 + 0.24 * Y
        # Row r of the picture covers the sheet's y from H - (r + 1) / k to
        # H - r / k.
        return int(math.floor((SHEET_H - sheet_y) * self.k)), int(round(sheet_x * self.k))

    def data_pixel(self, x, y, xscale, yscale):
        return self.pixel(xscale.page(x), yscale.page(y))

    def box(self, x0, y0, x1, y1):
        r0, c0 = self.pixel(x0, y0)
        r1, c1 = self.pixel(x1, y1)
        return self.image[max(min(r0, r1), 0):max(r0, r1) + 1, max(min(c0, c1), 0):max(c0, c1) + 1]

    def ink(self, x0, y0, x1, y1):
        """Boolean map of the inked pixels of the page box."""
        pixels = self.box(x0, y0, x1, y1)
        return np.any(pixels < 200, axis=-1)

    def inked_box(self, x0, y0, x1, y1):
        return bool(self.ink(x0, y0, x1, y1).any())

    def blank_box(self, x0, y0, x1, y1):
        return not self.inked_box(x0, y0, x1, y1)

    def ink_fraction(self, x0, y0, x1, y1):
        return float(self.ink(x0, y0, x1, y1).mean())

    def page_units(self, pixels):
        """A length in pixels as page units."""
        return pixels / (NDC_UNITS * 0.24 * self.k)


def run_case(program, case, ps, device=58):
    """Draws the case into the file; returns the completed process."""
    return subprocess.run([program, '--case', case, '--device', str(device), ps], capture_output=True, text=True)


def render(ps, png, page=1):
    """Renders a page (the first unless told) of the PostScript file with
    Ghostscript and writes it upright to png; returns the Picture."""
    raw = png + '.sheet.png'
    cmd = ['gs', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-q', '-sDEVICE=png16m', '-sPAPERSIZE=a4', '-r%d' % DPI,
           '-dFirstPage=%d' % page, '-dLastPage=%d' % page, '-sOutputFile=' + raw, ps]
    result = subprocess.run(cmd, capture_output=True, text=True)
    if result.returncode != 0 or result.stderr.strip():
        raise RuntimeError('Ghostscript on %s: %s' % (ps, result.stderr.strip()))
    upright = np.round(matplotlib.image.imread(raw)[:, :, :3] * 255).astype(np.uint8)
    os.remove(raw)
    if upright.shape[0] > upright.shape[1]:
        raise RuntimeError('Ghostscript on %s: a portrait sheet, not the landscape sheet the file asks for' % ps)
    matplotlib.image.imsave(png, upright)
    return Picture(upright.astype(int), png)


def draw(program, case, folder, device=58):
    """Runs the case as a user runs the program and renders its file; fails
    unless the program ends with 0 and its closing line."""
    ps = os.path.join(folder, case + '.ps')
    result = run_case(program, case, ps, device)
    if result.returncode != 0 or 'Plot file closed' not in result.stdout:
        raise RuntimeError('%s: exit %d\n%s%s' % (case, result.returncode, result.stdout, result.stderr))
    return render(ps, os.path.join(folder, case + '.png'))


def run_checks(prefix, cases, usage, extra=None):
    """The command line of a picture check, PROGRAM [KEEP_FOLDER]: draws each
    (case, check) of CASES with PROGRAM into a scratch folder (or
    KEEP_FOLDER, kept for looking at), runs its check, then
    extra(faults, program, folder) when given; prints the faults and
    answers the exit code (USAGE, the check's own text, without a program)."""
    if len(sys.argv) < 2:
        print(usage)
        return 2
    program = sys.argv[1]
    keep = sys.argv[2] if len(sys.argv) > 2 else None
    faults = []
    with tempfile.TemporaryDirectory(prefix=prefix) as scratch:
        folder = keep or scratch
        os.makedirs(folder, exist_ok=True)
        for case, check in cases:
            try:
                picture = draw(program, case, folder)
            except RuntimeError as error:
                faults.append(str(error))
                continue
            check(faults, picture)
        if extra is not None:
            extra(faults, program, folder)
    return report(faults)


def report(faults):
    """Prints the faults; the exit code of a check."""
    for fault in faults:
        print('FAULT', fault)
    print('%d faults' % len(faults))
    return 1 if faults else 0
