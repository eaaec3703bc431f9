#!/usr/bin/env python3
"""Runs the PostScript drawing program as a user runs it and reads what it
wrote with Ghostscript, an independent PostScript interpreter.

  check_postscript.py DRAW_PROGRAM [PAGE_PROGRAM]

1. The shapes (two pages) in grey and in colour: Ghostscript renders every
   page to PNG without a warning or an error (run without -q, so that it
   reads the header's %%BoundingBox), and the pixels are where the drawing
   put them (colours of the filled areas, ink on the lines, markers, patterns
   and texts, blank paper elsewhere); the header's box is the trailer's,
   Ghostscript's own bounding box of each page lies inside it (within half
   the widest line or marker, which the file's box leaves out), and the file
   renders as an EPSF cropped to exactly that box (-dEPSCrop), in which the
   picture stands upright as on the sheet (an importer that places the file
   by its box shows the landscape page as it is printed). Printed or shown
   as a page, a landscape file asks for a landscape sheet and stands upright
   on it.
2. A portrait page: the same places under the portrait page set-up.
3. Nothing drawn: one page, "%%BoundingBox: 0 0 0 0" in header and trailer,
   rendered blank (not cropped: Ghostscript refuses a page of 0 x 0 points).
4. A long polyline and a filled area of 150 vertices (several chunks).
5. A full disk (a 12 KiB tmpfs in a mount namespace of its own where that
   can be made, and /dev/full): error 23, exit code 1, never the success line.
6. A read-only folder: the file is not opened, exit code 1, no success line.
7. With PAGE_PROGRAM: the common test page drawn onto device 58 in grey and
   colour renders without messages; the first page has ink within the
   drawable area only, the second its filled octagon inside its frame.
8. Raster rows, a raster image and a user pattern, in grey and in colour:
   every row, the image's set-up and rows and the pattern's definition are
   the lines worked out from the driver's rules (run-length hexadecimal
   coding, the save restarted after 10000 coded bytes; 300 equal grey pixels
   coded as the value, ff, ff, ad), and Ghostscript's pixels show the
   colours the coding decodes to, where the rows and image were put.
9. Texts: parentheses and the backslash escaped, Latin-1 codes and the
   German national set's brackets written as octal escapes, justified texts
   (GtxJ, and GaxJ with extra spacing) with the anchors worked out from the
   rules; rendered, the right-justified texts end at their anchors and the
   centred one is centred on its anchor.
10. Written into a pipe (a FIFO, which cannot be rewritten): the header keeps
   "%%BoundingBox: (atend)", the trailer gives the box, and Ghostscript
   renders it quietly.

Ghostscript 10.00.0 without -q stops on a header "%%BoundingBox: (atend)"
(any EPSF that gives its box in the trailer): "**** Warning: BoundingBox
values are invalid and will be ignored: 'Error: /undefined in
/--EPSBoundingBoxProcess--" and "Unrecoverable error, exit code 1". A file
written to a seekable file therefore gets its box in the header at the end
(a field kept for it); a file written to a pipe can only say "(atend)",
which Ghostscript accepts when quiet.

"""
import math
import os
import re
import subprocess
import sys
import tempfile
import threading

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_command_file import expect_run, in_namespace, run  # noqa: E402

SUCCESS = 'PostScript file written'
DPI = 72
PAGE_H = 842
PAGE_W = 595


def gs_render(ps, png_pattern, extra=(), quiet=False, dpi=DPI):
    """Renders every page; returns (return code, messages): standard error,
    and the lines of standard output that warn or report an error (not
    quiet, Ghostscript reads the file's structuring comments and says what it
    finds wrong with them there)."""
    cmd = ['gs', '-dSAFER', '-dBATCH', '-dNOPAUSE'] + (['-q'] if quiet else []) + \
        ['-sDEVICE=png16m', '-sPAPERSIZE=a4', '-r%d' % dpi, '-sOutputFile=' + png_pattern] + list(extra) + [ps]
    result = subprocess.run(cmd, capture_output=True, text=True)
    complaints = [line for line in result.stdout.splitlines()
                  if re.search(r'Warning|Error|error|\*\*\*\*', line)]
    return result.returncode, result.stderr + '\n'.join(complaints)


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

    def __init__(self, image, portrait=False, dpi=DPI, crop=None):
        self.image = image
        self.portrait = portrait
        self.dpi = dpi
        self.s = 2312
        # A picture cut out at the box (x0, y0, x1, y1) by -dEPSCrop.
        self.crop = crop

    def pixel(self, x, y):
        X, Y = x * self.s, y * self.s
        if self.portrait:
            px, py = 20 + 0.24 * X, 25 + 0.24 * Y
        else:
            px, py = 25 + 0.24 * X, 20 + 0.24 * Y
        # A landscape picture stands upright on the landscape sheet it asks for.
        height = PAGE_H if self.portrait else PAGE_W
        if self.crop:
            px, py, height = px - self.crop[0], py - self.crop[1], self.crop[3] - self.crop[1]
        return int(round((height - py) * self.dpi / 72.0)), int(round(px * self.dpi / 72.0))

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


def check_shapes_cropped(faults, what, page, colour):
    """The square and the triangle of the first page where they stand on the
    sheet: a picture on its side would put other colours there."""
    grey = lambda g: [round(255 * g)] * 3  # noqa: E731
    check_colour(faults, what + ' red square', page.box(0.15, 0.15, 0.25, 0.25), [255, 0, 0] if colour else grey(0.3))
    check_colour(faults, what + ' blue triangle', page.region(0.5, 0.16, 3), [0, 0, 255] if colour else grey(0.11))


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
    """The trailer's box, the page count, the text and the header's box field."""
    text = open(ps, encoding='latin-1').read()
    boxes = re.findall(r'^%%BoundingBox: (-?\d+) (-?\d+) (-?\d+) (-?\d+) ?$', text, re.M)
    pages = re.findall(r'^%%Pages: (\d+) ?$', text, re.M)
    header = re.search(r'^%%BoundingBox: (.*)$', text, re.M)
    return ([int(v) for v in boxes[-1]] if boxes else None, int(pages[-1]) if pages else None, text,
            header.group(1) if header else None)


def check_file(faults, what, ps, pages, page_checks, portrait=False, dpi=DPI, crop_check=None):
    box, count, text, header = file_bbox(ps)
    if count != pages:
        faults.append('%s: %%%%Pages: %s, expected %d' % (what, count, pages))
    if '\n\n' in text:
        faults.append('%s: an empty line' % what)
    # The header's field, kept 48 characters wide, holds the trailer's box.
    if header is None or len(header) != 48 or box is None or header.split() != [str(v) for v in box]:
        faults.append('%s: header box %r, trailer box %s' % (what, header, box))
    folder = os.path.dirname(ps)
    stem = os.path.join(folder, os.path.basename(ps) + '-%d.png')
    code, err = gs_render(ps, stem, dpi=dpi)
    if code != 0 or err:
        faults.append('%s: Ghostscript exit %d, messages %r' % (what, code, err))
        return
    if box is not None and box != [0, 0, 0, 0]:
        crop = os.path.join(folder, 'crop-%d.png')
        code, err = gs_render(ps, crop, ['-dEPSCrop'])
        if code != 0 or err:
            faults.append('%s: Ghostscript -dEPSCrop exit %d, messages %r' % (what, code, err))
        else:
            size = load(crop % 1).shape[:2]
            if size != (box[3] - box[1], box[2] - box[0]):
                faults.append('%s: the cropped page is %s pixels, the box %s' % (what, size, box))
            elif crop_check:
                # What an importer shows by the box stands as it does on the
                # sheet.
                crop_check(faults, '%s cropped page 1' % what, Page(load(crop % 1), portrait, 72, box))
    for k, check in enumerate(page_checks, start=1):
        check(faults, '%s page %d' % (what, k), Page(load(stem % k), portrait, dpi))
    if box is not None and box != [0, 0, 0, 0]:
        slack = 4.0
        for k, (x0, y0, x1, y1) in enumerate(gs_bboxes(ps), start=1):
            if x0 < box[0] - slack or y0 < box[1] - slack or x1 > box[2] + slack or y1 > box[3] + slack:
                faults.append('%s page %d: ink %s outside %%%%BoundingBox %s' % (what, k, (x0, y0, x1, y1), box))
    return box


# ---- Raster rows, images and user patterns, worked out from the rules ----------

S = 2312  # device units of NDC 1.0
R = 2     # device units per pattern pixel
DEFAULT_RGB = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 255, 255),
               (255, 0, 255), (255, 255, 0), (219, 147, 112), (35, 107, 142)]


def ps_real(value, d):
    """A real as the driver writes it: the magnitude plus half a unit of the
    d-th decimal, the fraction truncated to d digits, its trailing zeros
    dropped (with them the point)."""
    magnitude = abs(value) + 0.5 * 10.0 ** -d
    whole = math.floor(magnitude)
    digits = ('%0*d' % (d, int((magnitude - whole) * 10 ** d))).rstrip('0')
    return ('-' if value < 0 else '') + str(whole) + ('.' + digits if digits else '')


def grey_value(index):
    r, g, b = DEFAULT_RGB[index]
    return (30 * r + 59 * g + 11 * b) // 200


def run_length(indices, colour):
    """The coded bytes of a row of colour indices, as hexadecimal text.
    Grey: the value, a repetition counted and written as 128 + count before
    the next different value (255 at the 128th, counting again from 1).
    Colour: three channels interleaved, a value equal to the channel's last
    one written as 128 + the length of its run from there (at most 127),
    which the following pixels of the run then skip."""
    out = []
    if not colour:
        last, count = None, 0
        for index in indices:
            v = grey_value(index)
            if v == last:
                count += 1
                if count == 128:
                    out.append(255)
                    count = 1
            else:
                if count:
                    out.append(128 + count)
                count = 0
                out.append(v)
                last = v
        if count:
            out.append(128 + count)
    else:
        values = [[c // 2 for c in DEFAULT_RGB[index]] for index in indices]
        last, skip = [None] * 3, [0] * 3
        for p in range(len(values)):
            for ch in range(3):
                if p < skip[ch]:
                    continue
                v = values[p][ch]
                if v != last[ch]:
                    out.append(v)
                    last[ch], skip[ch] = v, p + 1
                else:
                    e = 1
                    while e < 127 and p + e < len(values) and values[p + e][ch] == v:
                        e += 1
                    out.append(128 + e)
                    skip[ch] = p + e
    return ''.join('%02x' % b for b in out)


def sample(v):
    """The image sample the prolog's unpacking makes of a coded value."""
    return 2 * v + (1 if 2 * v > 128 else 0)


def expected_colour(index, colour):
    if colour:
        return [sample(c // 2) for c in DEFAULT_RGB[index]]
    return [sample(grey_value(index))] * 3


def normalised(text):
    """Blanks and line ends made single blanks; none inside <...>."""
    text = re.sub(r'<([^>]*)>', lambda m: '<' + re.sub(r'\s', '', m.group(1)) + '>', text)
    return re.sub(r'\s+', ' ', text)


def expected_raster(colour):
    """The raster part of the drawing (ps_draw --drawing raster), from the
    first "PsS" to the user pattern's "UdP"."""
    parts = ['PsS']
    halves = [2] * 50 + [4] * 50
    rows = [(100, 800 + k, halves) for k in range(40)]
    rows += [(400, 650 + k, [(j + k) % 2 for j in range(100)]) for k in range(120)]
    coded = 0
    for n, (x, y, cells) in enumerate(rows):
        if n > 0 and coded > 10000:
            parts.append('PxE PsS')
            coded = 0
        hex_row = run_length(cells, colour)
        coded += len(hex_row) // 2
        parts.append('%s %s <%s> %d PxW' % (ps_real(x * R, 1), ps_real(y * R, 1), hex_row, len(cells)))
    parts.append('PxE')
    # The image: d1..d6 = 900, 300, 200, 60, 1, 2.
    parts.append('%s %s %d %d 200 PhS' % (ps_real(1 * 200 * R, 3), ps_real(2 * R, 3), int(900 * R + 0.5),
                                          int(300 * R + 59 * 2 * R + 0.5)))
    bands = [2 + k // 25 if k < 175 else 1 for k in range(200)]
    for _ in range(60):
        parts.append('<%s%s> PhP' % (run_length(bands[:117], colour), run_length(bands[117:], colour)))
    parts.append('PxE')
    parts.append('0 <%s> 300 UdP' % run_length([9] * 300, colour))
    return ' '.join(parts)


def check_raster(faults, what, ps, colour):
    text = open(ps, encoding='latin-1').read()
    body = normalised(text[text.index('\nPsS\n') + 1:])
    expected = expected_raster(colour)
    if not body.startswith(expected):
        got = body[:len(expected)]
        k = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b), len(got))
        faults.append('%s: the raster lines differ at character %d: %r, expected %r'
                      % (what, k, got[max(k - 40, 0):k + 40], expected[max(k - 40, 0):k + 40]))
    if not colour and '0 <2cffffad> 300 UdP' not in body:
        faults.append('%s: 300 equal grey pixels not coded as the value, ff, ff, ad' % what)
    longest = max(len(line) for line in text.splitlines())
    if longest > 76:
        faults.append('%s: a line of %d characters' % (what, longest))


def raster_page(colour):
    def check(faults, what, page):
        def at(x, y):  # pattern pixels to NDC
            return x * R / S, y * R / S
        # The rows: red then blue halves.
        for x0, x1, index in [(100, 150, 2), (150, 200, 4)]:
            (a, b), (c, d) = at(x0 + 5, 805), at(x1 - 5, 835)
            check_colour(faults, '%s raster row colour %d' % (what, index), page.box(a, b, c, d),
                         expected_colour(index, colour), 3)
        # The checkerboard: black and white pixels, half and half.
        (a, b), (c, d) = at(405, 655), at(495, 765)
        pixels = page.box(a, b, c, d).reshape(-1, 3).mean(axis=1)
        share = np.mean(pixels < 128)
        if not 0.4 < share < 0.6 or np.mean((pixels < 20) | (pixels > 235)) < 0.9:
            faults.append('%s: the checkerboard is %.2f dark, not black and white half and half' % (what, share))
        # The image's eight bands, each 25 pixels of 2 device units.
        for k, index in enumerate([2, 3, 4, 5, 6, 7, 8, 1]):
            (a, b), (c, d) = at(900 + 25 * k + 4, 305), at(900 + 25 * k + 21, 415)
            check_colour(faults, '%s image band %d' % (what, k), page.box(a, b, c, d),
                         expected_colour(index, colour), 3)
        check_colour(faults, what + ' user-pattern square', page.box(0.11, 0.11, 0.29, 0.29),
                     expected_colour(9, colour), 3)
        check_colour(faults, what + ' blank beside the image', page.box(0.98, 0.27, 1.05, 0.35),
                     [255, 255, 255], 2)
    return check


# ---- Texts: escapes and justification ---------------------------------------------

def f32(x):
    return float(np.float32(x))


def expected_texts():
    """The text lines of ps_draw --drawing texts (width factor 0.7 unless
    said, Helvetica K = 1.3717, G = 0.8)."""
    def at(x, y):
        return '%s %s' % (ps_real(f32(x) * S, 1), ps_real(f32(y) * S, 1))
    lines = [r'(a\(b\)\\c) 0 %s GtX' % at(0.1, 0.85),
             r'(\351t\351 \374) 0 %s GtX' % at(0.6, 0.85),
             r'(\304x\334) 0 %s GtX' % at(0.1, 0.7)]
    anchors = []
    for word, y, j, width in [('RIGHT', 0.5, 1.0, 0.7), ('MIDDLE', 0.35, 0.5, 0.7), ('WIDE', 0.2, 1.0, 0.9)]:
        x0, x1 = f32(0.2) * S, (f32(0.2) + f32(0.6)) * S
        g = x1 - x0
        h = g / len(word)
        o = h * f32(width)
        anchor = x0 + f32(j) * (g - h + o) / g * g
        anchors.append((word, f32(y), j, anchor / S))
        if width == 0.7:
            lines.append('(%s) 0 %s %s %s GtxJ' % (word, ps_real(j, 2), ps_real(anchor, 1), ps_real(f32(y) * S, 1)))
        else:
            spacing = (0.7 - f32(width)) * h * 1.3717 * 0.8
            lines.append('%s (%s) 0 %s %s %s %s GaxJ' % (ps_real(spacing, 2), word, ps_real((len(word) - 1) * spacing, 1),
                                                        ps_real(j, 2), ps_real(anchor, 1), ps_real(f32(y) * S, 1)))
    return lines, anchors


def check_texts(faults, what, ps):
    body = normalised(open(ps, encoding='latin-1').read())
    lines, _ = expected_texts()
    for line in lines + ['/Helvetica /GfB 1 Cfont', '/Times-Roman /GfC 2 Cfont']:
        if line not in body:
            faults.append('%s: %r not in the file' % (what, line))


def ink_span(page, y0, y1, step=0.002):
    """The NDC x range with ink between heights y0 and y1."""
    xs = [x for x in np.arange(0.0, 1.42, step) if ink(page.box(x, y0, x + step, y1)).any()]
    return (min(xs), max(xs) + step) if xs else None


def texts_page(faults, what, page):
    _, anchors = expected_texts()
    for word, y, j, anchor in anchors:
        span = ink_span(page, y + 0.002, y + 0.07)
        if span is None:
            faults.append('%s: no ink for %s' % (what, word))
            continue
        if j == 1.0:
            # The last letter ends at the anchor, less its side bearing (and,
            # spaced, less the extra advance after it).
            low = anchor - (0.07 if word == 'WIDE' else 0.03)
            if not low < span[1] < anchor + 0.005:
                faults.append('%s: %s ends at %.3f, its anchor is %.3f' % (what, word, span[1], anchor))
        elif abs((span[0] + span[1]) / 2 - anchor) > 0.02:
            faults.append('%s: %s centred at %.3f, its anchor is %.3f' % (what, word, (span[0] + span[1]) / 2, anchor))
    for x, y, name in [(0.25, 0.87, 'escaped text'), (0.65, 0.87, 'Latin-1 text'), (0.15, 0.72, 'national text')]:
        if not ink(page.box(x - 0.05, y - 0.015, x + 0.05, y + 0.015)).any():
            faults.append('%s: no ink on the %s' % (what, name))


def check_pipe(faults, folder, program):
    """The shapes written into a FIFO: the header keeps (atend)."""
    fifo = os.path.join(folder, 'pipe.eps')
    os.mkfifo(fifo)
    received = []
    reader = threading.Thread(target=lambda: received.append(open(fifo, 'rb').read()), daemon=True)
    reader.start()
    result = run(program, ['--colour', fifo], folder)
    expect_run(faults, 'pipe', result, 0, [SUCCESS])
    reader.join(timeout=120)
    if not received:
        faults.append('pipe: nothing read from the FIFO')
        return
    name = os.path.join(folder, 'piped.eps')
    with open(name, 'wb') as out:
        out.write(received[0])
    box, count, _, header = file_bbox(name)
    if header != '(atend)' or box is None or count != 2:
        faults.append('pipe: header box %r, trailer box %s, %s pages' % (header, box, count))
    code, err = gs_render(name, os.path.join(folder, 'piped-%d.png'), quiet=True)
    if code != 0 or err:
        faults.append('pipe: Ghostscript -q exit %d, messages %r' % (code, err))
    else:
        check_shapes_page1(faults, 'pipe page 1', Page(load(os.path.join(folder, 'piped-1.png'))), True)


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
            check_file(faults, os.path.basename(name), name, 2, checks,
                       crop_check=lambda f, w, p, c=colour: check_shapes_cropped(f, w, p, c))

        # 2. Portrait.
        name = os.path.join(folder, 'portrait.eps')
        result = run(program, ['--colour', '--portrait', name], folder)
        expect_run(faults, 'portrait', result, 0, [SUCCESS])
        check_file(faults, 'portrait', name, 2, [lambda f, w, p: check_shapes_page1(f, w, p, True),
                                                  lambda f, w, p: check_shapes_page2(f, w, p, True)], True,
                   crop_check=lambda f, w, p: check_shapes_cropped(f, w, p, True))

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

        # 8. Raster rows, an image and a user pattern, grey and colour, at
        # 150 dpi: one pattern pixel is one PNG pixel.
        for colour in (False, True):
            name = os.path.join(folder, 'raster %s.eps' % ('colour' if colour else 'grey'))
            result = run(program, (['--colour'] if colour else []) + ['--drawing', 'raster', name], folder)
            expect_run(faults, name, result, 0, [SUCCESS])
            check_raster(faults, os.path.basename(name), name, colour)
            check_file(faults, os.path.basename(name), name, 1, [raster_page(colour)], dpi=150)

        # 9. Escaped and justified texts.
        name = os.path.join(folder, 'texts.eps')
        result = run(program, ['--drawing', 'texts', name], folder)
        expect_run(faults, 'texts', result, 0, [SUCCESS])
        check_texts(faults, 'texts', name)
        check_file(faults, 'texts', name, 1, [texts_page])

        # 10. Into a pipe.
        check_pipe(faults, folder, program)

    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
