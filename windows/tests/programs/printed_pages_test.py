#!/usr/bin/env python3
"""Displays sent to the PDF printer from line mode, as a user does: a
distribution graph, an importance-factor pie, an event diagram, a function
surface and a fitted distribution with its histogram, each a print job of
its own, named after the plot name.

Each page is rendered by pdftoppm twice at 300 dpi: without anti-aliasing,
which shows where the page has ink at all (a line of any width is at least
one black pixel there), and with it, as every viewer shows the page. Lines,
outlines and texts drawn at the pen's width are dark with anti-aliasing too;
hairlines (filled outlines a tenth of a pixel wide) come out light grey, and
that is what the page must not have. pdftoppm must read every page without
a word on standard error. The picture fills the sheet: its ink reaches the
10 mm margin on two opposite sides and is centred between the other two,
on a landscape sheet where it is wider than high.

  printed_pages_test.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

DPI = 300
MARGIN = 10.0 / 25.4 * DPI  # the sheet's white border, in pixels
# How far the ink's edge may lie from where the fit puts it: the pen's
# half width and the rounding of points to the device's pixels.
SLACK = 1.5 / 25.4 * DPI

JOURNAL = """create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 150 10
create function capacity 'resistance less load' formula ( include r 'resistance' a 'load' ) 'r - a'
create variable z 'margin' function capacity r s
create event fail 'failure' single z < 0
create event soon 'near failure' single z < 10
create event sys 'system' union ( fail soon )
create variable load 'yearly maximum load' fitted-distribution gumbel mean-std fit fit observation unweighted ( include 8.1 9.4 10.2 11.7 9.9 12.5 10.8 8.7 13.9 10.1 )
run probability-analysis named-event fail
set display destination file
set plot format windows-printer
set plot name 'pages'
display distribution ( r s ) density
display result importance-factors
display event sys single
display function division 1 1 two-arguments numerator 3 denominator 3 surface
display fitted-distribution load
"""
PAGES = ["distribution graph", "importance pie", "event diagram", "function surface", "fitted distribution"]

faults = []


def check(ok, what):
    if not ok:
        faults.append(what)
    return ok


def render(pdf, folder, name, antialias):
    """The page as a grey image (0 black, 255 white) and pdftoppm's
    standard error."""
    options = [] if antialias else ["-aa", "no", "-aaVector", "no"]
    stem = os.path.join(folder, name)
    result = subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-singlefile", *options, pdf, stem],
                            capture_output=True, text=True)
    with open(stem + ".pgm", "rb") as f:
        data = f.read()
    magic, width, height, top, pixels = data.split(maxsplit=4)
    image = np.frombuffer(pixels[:int(width) * int(height)], dtype=np.uint8).reshape(int(height), int(width))
    return image, result.returncode, result.stderr.strip()


def check_page(what, pdf, folder):
    crisp, code, error = render(pdf, folder, "crisp", False)
    smooth, code2, error2 = render(pdf, folder, "smooth", True)
    check(code == 0 and code2 == 0, f"{what}: pdftoppm failed")
    check(not error and not error2, f"{what}: pdftoppm says {error or error2!r}")
    ink = crisp < 128
    if not check(ink.sum() > 1000, f"{what}: the page is blank"):
        return
    # Anti-aliased, every place of ink is dark, as on paper: a line drawn at
    # the pen's width has a dark pixel beside each pixel of its crisp
    # rendering, a hairline only a light grey one.
    darkest = smooth.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            darkest = np.minimum(darkest, np.roll(np.roll(smooth, dy, axis=0), dx, axis=1))
    grey = float(np.mean(darkest[ink] >= 128))
    print(f"{what}: {100 * grey:.1f} % of the ink light grey with anti-aliasing")
    check(grey < 0.01, f"{what}: {100 * grey:.1f} % of the ink is light grey with anti-aliasing")
    rows = np.flatnonzero(ink.any(axis=1))
    cols = np.flatnonzero(ink.any(axis=0))
    height, width = ink.shape
    left, right = cols[0], width - 1 - cols[-1]
    top, bottom = rows[0], height - 1 - rows[-1]
    print(f"{what}: sheet {width} x {height}, margins left {left} right {right} top {top} bottom {bottom}")
    wide = (cols[-1] - cols[0]) > (rows[-1] - rows[0])
    check(wide == (width > height), f"{what}: a picture {'wider' if wide else 'higher'} than "
          f"{'high' if wide else 'wide'} on a {'landscape' if width > height else 'portrait'} sheet")
    horizontal = abs(left - MARGIN) <= SLACK and abs(right - MARGIN) <= SLACK
    vertical = abs(top - MARGIN) <= SLACK and abs(bottom - MARGIN) <= SLACK
    check(horizontal or vertical, f"{what}: the picture does not reach the margins on either axis")
    check(abs(left - right) <= SLACK and abs(top - bottom) <= SLACK, f"{what}: the picture is not centred")
    check(min(left, right, top, bottom) >= MARGIN - SLACK, f"{what}: ink within the margin")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kestra-pages-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        with open(os.path.join(work, "pages.jnl"), "w") as f:
            f.write(JOURNAL)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, TMPDIR=work)
        result = subprocess.run([program, "/INTERFACE=LINE", "/NAME=m", "/STATUS=NEW", "/COMMAND-FILE=pages.jnl"],
                                cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=300)
        if not check(result.returncode == 0, f"the run ended with code {result.returncode}"):
            print(result.stdout[-3000:], result.stderr[-2000:])
        for number, what in enumerate(PAGES, start=1):
            name = f"pages-{number:03d}.pdf"
            check(f"Printed to file: {name}" in result.stdout, f"{what}: the print job is not named {name}")
            pdf = os.path.join(work, name)
            if check(os.path.exists(pdf), f"{what}: no file {name}"):
                check_page(what, pdf, work)
        check(not any(n.startswith("KESTRA-PRINT") for n in os.listdir(work)), "a file without the plot name")
    for fault in faults:
        print("FAILED:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
