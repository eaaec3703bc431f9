#!/usr/bin/env python3
"""Runs the HP-GL pen-plotter drawing as a user runs it and reads every file
it writes with hp2xx, an HP-GL reader of its own.

  check_hpgl_pen.py DRAWING_PROGRAM PAGE_PROGRAM [PNG_FOLDER]

1. For each of the eight plotter models (device types 4, 9, 18 with its
   models 7580, 7585, 7586 on sheets and on a roll and 9001, 80 and 83) the
   drawing goes into a plot file; hp2xx reads it without an unexpected event
   and renders it to PNG. hp2xx fits the picture to the ink, so the frame
   (0.1, 0.1)-(0.9, 0.9) spans the picture: along the frame, the diagonals,
   the dashes of the dashed line and at the five markers there is ink, and
   between them (the four open triangles of the diagonals away from the
   markers and the dashes) there is none; the dashed line has gaps.
2. The byte strings the device control asks for: the set-up at the start of
   every file (ESC ".(" only for the plotters that are switched on), the last
   page instruction of each model at its end.
3. A plot file whose name has blanks and more than 79 characters is written
   under its whole name.
4. A full device (a tmpfs of 12 KiB in a mount namespace of its own where
   that can be made, else /dev/full): the package's error 23, exit code 1,
   and never "Plot file closed". A read-only folder: the file is not opened,
   exit code 1.
5. The common test page (kestra-grip-page, two pages) on each model: hp2xx
   reads both pages without an unexpected event, and since every model draws
   the same page in its own plotter units (small plotters from their corner,
   large ones from the middle of the paper), the pictures of the large
   plotters agree with the 7550's (at least 90 % of the ink of each lies
   within 3 pixels of the other's ink) and those of the small plotters, which
   in file mode leave the sheet to the operator and so put both pages on one
   sheet, with the 7475's.
With PNG_FOLDER the PNG pictures are kept there.
"""
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_command_file import in_namespace  # noqa: E402

ESC = '\x1b'
SUCCESS = 'Plot file closed'
SET_UP = ESC + '.I30;;17:' + ESC + '.N;19;:' + ESC + '.M;0;10:DF'

# (name, device type, option 5, the end of the file)
MODELS = [
    ('7475', 4, 0, 'SPPA0,0;' + ESC + '.)'),
    ('7470', 9, 0, 'SPPA0,0;' + ESC + '.)'),
    ('7440', 83, 0, 'SPPA0,0;'),
    ('7550', 80, 0, 'SPPG;' + ESC + '.)'),
    ('7580', 18, 0, 'SPNR;' + ESC + '.)'),
    ('7585', 18, 7585, 'SPNR;' + ESC + '.)'),
    ('7586-sheet', 18, -7586, 'SPNR;' + ESC + '.)'),
    ('7586-roll', 18, 7586, 'SPPG;' + ESC + '.)'),
    ('9001', 18, 9001, 'SPAH;' + ESC + '.)'),
]


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def render(hgl, png, faults, what):
    """hp2xx reads HGL and writes PNG (the second page, if any, beside it as
    NAME.1.png; hp2xx cuts the name at its first dot or dash, so it works in
    the PNG's folder on a plain name); answers the ink mask (True = ink)."""
    folder, name = os.path.split(os.path.abspath(png))
    plain = 'plot' + ''.join(c for c in name[:-4] if c.isalnum())
    result = run(['hp2xx', '-m', 'png', '-f', plain + '.png', os.path.abspath(hgl)], cwd=folder)
    for suffix in ('.png', '.1.png'):
        if os.path.exists(os.path.join(folder, plain + suffix)):
            os.replace(os.path.join(folder, plain + suffix), png[:-4] + suffix)
    text = result.stdout + result.stderr
    if result.returncode != 0 or not os.path.exists(png):
        faults.append(f'{what}: hp2xx failed ({result.returncode}): {text[-400:]}')
        return None
    for line in text.splitlines():
        if line.strip().startswith('Unexpected event(s):') and line.split(':')[1].strip() != '0':
            faults.append(f'{what}: hp2xx: {line.strip()}')
    return render_existing(png)


def check_picture(ink, faults, what):
    """The ink against the drawing: the frame spans the picture."""
    height, width = ink.shape
    if min(height, width) < 100:
        faults.append(f'{what}: picture of {width} x {height} pixels')
        return
    if abs(width - height) > 0.02 * width:
        faults.append(f'{what}: the square frame is drawn {width} x {height}')

    def pixel(x, y):
        return ((x - 0.1) / 0.8 * (width - 1), (0.9 - y) / 0.8 * (height - 1))

    def near(x, y, radius=3):
        px, py = pixel(x, y)
        c0, c1 = max(0, int(px) - radius), min(width, int(px) + radius + 1)
        r0, r1 = max(0, int(py) - radius), min(height, int(py) + radius + 1)
        return ink[r0:r1, c0:c1].any()

    def box(x0, y0, x1, y1):
        (c0, r1), (c1, r0) = pixel(x0, y0), pixel(x1, y1)
        return ink[int(r0):int(r1) + 1, int(c0):int(c1) + 1].any()

    for t in numpy.linspace(0.12, 0.88, 12):
        for x, y, where in ((t, 0.1, 'bottom'), (t, 0.9, 'top'), (0.1, t, 'left'), (0.9, t, 'right'),
                            (t, t, 'rising diagonal'), (t, 1.0 - t, 'falling diagonal')):
            if not near(x, y):
                faults.append(f'{what}: no ink on the {where} at ({x:.2f}, {y:.2f})')
    for k in range(1, 6):
        x = 0.15 * k + 0.05
        if not box(x - 0.02, 0.28, x + 0.02, 0.32):
            faults.append(f'{what}: no marker {k} at ({x:.2f}, 0.3)')
    # The dashed line: ink on it, and gaps between its dashes (away from the
    # diagonals, which cross it at 0.3 and 0.7).
    row = [near(x, 0.7, 1) for x in numpy.linspace(0.2, 0.8, 241) if abs(x - 0.3) > 0.02 and abs(x - 0.7) > 0.02]
    if sum(row) < 0.3 * len(row):
        faults.append(f'{what}: the dashed line has ink at {sum(row)} of {len(row)} places')
    if sum(row) > 0.9 * len(row):
        faults.append(f'{what}: the dashed line has no gaps')
    for x0, y0, x1, y1, where in ((0.35, 0.13, 0.65, 0.25, 'bottom'), (0.13, 0.35, 0.25, 0.65, 'left'),
                                  (0.75, 0.35, 0.87, 0.65, 'right'), (0.4, 0.75, 0.6, 0.87, 'top')):
        if box(x0, y0, x1, y1):
            faults.append(f'{what}: ink in the empty {where} triangle')


def draw(program, code, hgl, option5=0, repeat=None, **kwargs):
    args = [program] + (['--repeat', str(repeat)] if repeat else []) + [str(code), hgl, '4', str(option5)]
    return run(args, **kwargs)


def in_own_mount(folder, mount_options, command):
    """COMMAND run with a tmpfs mounted on FOLDER (MOUNT_OPTIONS) in a mount
    namespace of its own; None when this user may not make one. "$1" in
    COMMAND is the folder."""
    script = f'mount -t tmpfs -o {mount_options} tmpfs "$1" || exit 97; exec {command}'
    return in_namespace(folder, script, folder, timeout=120)


def full_disk_run(program, folder):
    """The drawing 150 times onto a full disk: a tmpfs of 12 KiB where one
    can be mounted, else /dev/full."""
    disk = os.path.join(folder, 'disk')
    os.mkdir(disk)
    result = in_own_mount(disk, 'size=12k', f'"{program}" --repeat 150 80 "$1/plot.hgl"')
    if result is not None:
        return result, 'a full tmpfs'
    return draw(program, 80, '/dev/full', repeat=150), '/dev/full'


def read_only_run(program, folder):
    """The drawing into a folder that cannot be written: a read-only mount
    for root (who writes anywhere else), a folder without write permission
    otherwise."""
    locked = os.path.join(folder, 'locked')
    os.mkdir(locked)
    if os.geteuid() == 0:
        return in_own_mount(locked, 'ro,size=12k', f'"{program}" 80 "$1/plot.hgl"')
    os.chmod(locked, 0o555)
    try:
        return draw(program, 80, os.path.join(locked, 'plot.hgl'))
    finally:
        os.chmod(locked, 0o755)


def dilated(ink, radius=3):
    grown = ink.copy()
    for dy in range(-radius, radius + 1):
        for dx in range(-radius, radius + 1):
            grown |= numpy.roll(numpy.roll(ink, dy, axis=0), dx, axis=1)
    return grown


def agreement(a, b):
    """The smaller share of either picture's ink that lies near the other's."""
    if a.shape != b.shape or not a.any() or not b.any():
        return 0.0
    return min((a & dilated(b)).sum() / a.sum(), (b & dilated(a)).sum() / b.sum())


def check_test_page(page_program, folder, keep, faults):
    pictures = {}
    for name, code, option5, tail in MODELS:
        device = {4: 5, 9: 10, 18: 18, 80: 44, 83: 47}[code]
        hgl = os.path.join(folder, f'page-{name}.hgl')
        result = run([page_program, '--device', str(device), '--options', f'0,1,4,{option5}', hgl])
        if result.returncode != 0 or SUCCESS not in result.stdout:
            faults.append(f'page {name}: exit {result.returncode}: {result.stdout[-300:]}{result.stderr[-300:]}')
            continue
        with open(hgl, 'rb') as f:
            if not f.read().decode('latin-1').endswith(tail):
                faults.append(f'page {name}: not ended by {tail!r}')
        png = os.path.join(keep or folder, f'hpgl-pen-page-{name}.png')
        first = render(hgl, png, faults, f'page {name}')
        second_png = png[:-4] + '.1.png'
        # The small plotters in file mode leave the sheet to the operator:
        # both pages on one sheet.
        small = code in (4, 9, 83)
        second = render_existing(second_png) if os.path.exists(second_png) else None
        if first is None or (second is None) != small:
            faults.append(f'page {name}: {"one page" if small else "two pages"} not rendered')
            continue
        pictures[name] = (first, ) if small else (first, second)
    for name, reference in (('7550', ('7550', '7580', '7585', '7586-sheet', '7586-roll', '9001')),
                            ('7475', ('7475', '7470', '7440'))):
        if name not in pictures:
            faults.append(f'page: no {name} picture to compare with')
            continue
        for other in reference:
            for k, (mine, theirs) in enumerate(zip(pictures.get(other, ()), pictures[name]), 1):
                share = agreement(mine, theirs)
                print(f'test page {k} on {other}: {100 * share:.1f} % of the ink agrees with the {name}')
                if share < 0.9:
                    faults.append(f'page {k} on {other}: only {100 * share:.1f} % of the ink agrees with the {name}')


def render_existing(png):
    image = matplotlib.image.imread(png)
    grey = image[..., :3].mean(axis=2) if image.ndim == 3 else image
    return grey < 0.5


def main():
    program = os.path.abspath(sys.argv[1])
    page_program = os.path.abspath(sys.argv[2])
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    faults = []
    with tempfile.TemporaryDirectory(prefix='hpgl-pen-') as folder:
        for name, code, option5, tail in MODELS:
            hgl = os.path.join(folder, f'{name}.hgl')
            result = draw(program, code, hgl, option5)
            if result.returncode != 0 or SUCCESS not in result.stdout:
                faults.append(f'{name}: exit {result.returncode}: {result.stdout}{result.stderr}')
                continue
            with open(hgl, 'rb') as f:
                text = f.read().decode('latin-1')
            start = (ESC + '.(' if code != 83 else '') + SET_UP
            if not text.startswith(start):
                faults.append(f'{name}: begins {text[:60]!r}')
            if not text.endswith(tail):
                faults.append(f'{name}: ends {text[-30:]!r}, not {tail!r}')
            if code == 83 and (ESC + '.(' in text or ESC + '.)' in text):
                faults.append(f'{name}: the 7440 is switched on or off')
            png = os.path.join(keep or folder, f'hpgl-pen-{name}.png')
            ink = render(hgl, png, faults, name)
            if ink is not None:
                check_picture(ink, faults, name)

        # The whole name, blanks and length beyond 79 characters.
        sub = os.path.join(folder, 'My Plots')
        os.mkdir(sub)
        whole = os.path.join(sub, 'a drawing whose name is longer than seventy-nine characters, ' * 2 + 'end.hgl')
        result = draw(program, 80, whole)
        if result.returncode != 0 or not os.path.exists(whole) or os.path.getsize(whole) == 0:
            faults.append(f'whole name: exit {result.returncode}, files {os.listdir(sub)}')

        result, where = full_disk_run(program, folder)
        if result.returncode != 1 or 'GRIP ERROR            23' not in result.stdout or SUCCESS in result.stdout:
            faults.append(f'{where}: exit {result.returncode}: {result.stdout[-300:]}{result.stderr[-300:]}')

        check_test_page(page_program, folder, keep, faults)

        result = read_only_run(program, folder)
        if result is not None and (result.returncode != 1 or SUCCESS in result.stdout):
            faults.append(f'read-only folder: exit {result.returncode}: {result.stdout}{result.stderr}')

    for fault in faults:
        print('FAULT:', fault)
    print(f'{len(MODELS)} plotter models drawn and read back; {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
