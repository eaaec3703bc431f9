#!/usr/bin/env python3
"""Runs eleven plot-file devices in one run (kestra-grip-devices) as a user
runs them, and reads every file back with its reader once the run has
ended.

  check_devices.py DEVICES_PROGRAM

1. All eleven, four open at a time, each drawn on in turn: every file is
   whole and says what was drawn on its device alone:
   - PostScript: Ghostscript (not quiet) renders two pages without a
     message, the header's bounding box is the trailer's, the red square
     where the picture put it on page 1, the blue frame on page 2;
   - CGM in each of its three encodings: cgm_decode.py reads two pictures
     with the framing intact and renders red and blue ink;
   - HP-GL/2: hp2xx draws two pages with ink, the file ends as a pure
     HP-GL/2 file does;
   - the five HP-GL pen plotters: each file ends with its model's last
     instructions and hp2xx draws ink; no file holds another's drawing;
   - the command file: cmdfile_reader.py finds its close item and both
     pictures; cmdfile_to_png.py draws the red square.
2. A fifth device opened while four are open: the run ends with the
   package's error 13 (severity 3) and exit code 1, and the four files that
   were open are finished all the same: each is whole, as in 1.
"""
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cgm_decode  # noqa: E402
import check_hpgl2  # noqa: E402
import check_hpgl_pen  # noqa: E402
import check_postscript  # noqa: E402
import cmdfile_reader  # noqa: E402
import cmdfile_to_png  # noqa: E402

ESC = '\x1b'
# The pen plotters' files and how each ends (the model's page and switch-off).
PENS = {'pen-7475.hgl': 'SPPA0,0;' + ESC + '.)', 'pen-7470.hgl': 'SPPA0,0;' + ESC + '.)',
        'pen-7440.hgl': 'SPPA0,0;', 'pen-7550.hgl': 'SPPG;' + ESC + '.)', 'pen-7580.hgl': 'SPNR;' + ESC + '.)'}
# The red square's centre and a point of the blue frame, in NDC: the window
# (0, 1) x (0, 1) on the viewport (0.1, 0.9) x (0.1, 0.9).
SQUARE = (0.1 + 0.8 * 0.7, 0.1 + 0.8 * 0.3)
FRAME = (0.1 + 0.8 * 0.2, 0.1 + 0.8 * 0.35)


def load(png):
    return np.round(matplotlib.image.imread(png)[:, :, :3] * 255).astype(int)


def has_colour(image, rgb, tolerance=40):
    return bool(np.any(np.all(np.abs(image - np.array(rgb)) <= tolerance, axis=-1)))


def check_ps(faults, path, folder):
    box, pages, text, header = check_postscript.file_bbox(path)
    if pages != 2 or not text.endswith('%%Pages: 2 \n'):
        faults.append('ps: %s pages, ends %r' % (pages, text[-30:]))
    if header is None or header.split() != [str(v) for v in (box or [])]:
        faults.append('ps: header box %r, trailer box %s' % (header, box))
    stem = os.path.join(folder, 'ps-%d.png')
    code, messages = check_postscript.gs_render(path, stem)
    if code != 0 or messages:
        faults.append('ps: Ghostscript exit %d, messages %r' % (code, messages))
        return
    first = check_postscript.Page(load(stem % 1))
    check_postscript.check_colour(faults, 'ps page 1 red square', first.region(*SQUARE, 3), [255, 0, 0])
    second = check_postscript.Page(load(stem % 2))
    if not check_postscript.ink(second.region(*FRAME, 2)).any():
        faults.append('ps page 2: no blue frame at %s' % (FRAME, ))
    check_postscript.check_colour(faults, 'ps page 2 where page 1 had red', second.region(*SQUARE, 3),
                                  [255, 255, 255], 2)


def check_cgm(faults, label, path, folder):
    """A metafile in any of the three encodings, read by cgm_decode.py
    (strict framing; every picture defines the colours it uses), drawn
    with red ink in its first picture and blue in its second."""
    try:
        with open(path, 'rb') as f:
            mf = cgm_decode.decode(f.read())
    except (OSError, cgm_decode.CgmError) as e:
        faults.append('cgm %s: %s' % (label, e))
        return
    if len(mf.pictures) != 2:
        faults.append('cgm %s: %d pictures, not 2' % (label, len(mf.pictures)))
        return
    for k, rgb in ((0, (255, 0, 0)), (1, (0, 0, 255))):
        png = os.path.join(folder, 'cgm-%s-%d.png' % (label.replace(' ', '-'), k))
        cgm_decode.render(mf, png, k)
        if not has_colour(load(png), rgb):
            faults.append('cgm %s picture %d: no ink of %s' % (label, k + 1, rgb))


class Checks:
    """What check_hpgl2's checks report to."""

    def __init__(self, faults):
        self.faults = faults

    def fault(self, text):
        self.faults.append(text)


def check_hpgl2_file(faults, path, folder):
    check_hpgl2.check_framing(Checks(faults), 'hpgl2', check_hpgl2.read(path), False, 1, 2)
    pages = check_hpgl2.render(path, os.path.join(folder, 'hpgl2.png'))
    if len(pages) != 2 or not all(page.ink().any() for page in pages):
        faults.append('hpgl2: hp2xx drew %d pages, not 2 with ink' % len(pages))


def check_pen(faults, name, path, folder):
    with open(path, encoding='latin-1', newline='') as f:
        text = f.read()
    if not text.endswith(PENS[name]) or text.count(PENS[name]) != 1:
        faults.append('%s: ends %r, not once with %r' % (name, text[-16:], PENS[name]))
    ink = check_hpgl_pen.render(path, os.path.join(folder, name + '.png'), faults, name)
    if ink is not None and not ink.any():
        faults.append('%s: hp2xx drew no ink' % name)


def check_command_file(faults, path, folder):
    try:
        found = cmdfile_reader.read_items(path)
    except (OSError, cmdfile_reader.CommandFileError) as e:
        faults.append('command file: %s' % e)
        return
    pictures = [item.number for item in found if item.type == 10 and item.number > 0]
    if pictures != [1, 2]:
        faults.append('command file: pictures %s, not [1, 2]' % pictures)
    png = os.path.join(folder, 'command.png')
    cmdfile_to_png.render(path, png)
    image = load(png)
    x, y = SQUARE
    r, c = int((1 - y) * image.shape[0]), int(x * image.shape[1])
    if not has_colour(image[r - 3:r + 4, c - 3:c + 4], (255, 0, 0)):
        faults.append('command file: no red square at %s' % (SQUARE, ))


def check_files(faults, folder, names):
    present = sorted(n for n in os.listdir(folder) if not n.endswith('.png'))
    if present != sorted(names):
        faults.append('files %s, expected %s' % (present, sorted(names)))
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        if name == 'ps.eps':
            check_ps(faults, path, folder)
        elif name == 'cgm-binary.cgm':
            check_cgm(faults, 'binary', path, folder)
        elif name == 'cgm-character.cgm':
            check_cgm(faults, 'character', path, folder)
        elif name == 'cgm-clear.cgm':
            check_cgm(faults, 'clear text', path, folder)
        elif name == 'hpgl2.hgl':
            check_hpgl2_file(faults, path, folder)
        elif name in PENS:
            check_pen(faults, name, path, folder)
        elif name == 'command.grp':
            check_command_file(faults, path, folder)


def main():
    program = os.path.abspath(sys.argv[1])
    faults = []
    with tempfile.TemporaryDirectory(prefix='grip-devices-') as top:
        # 1. All eleven.
        folder = os.path.join(top, 'eleven')
        os.mkdir(folder)
        result = subprocess.run([program, folder], capture_output=True, text=True, timeout=300)
        out = result.stdout + result.stderr
        if result.returncode != 0 or 'Plot files closed: 11' not in out or 'GRIP ERROR' in out:
            faults.append('eleven devices: exit %d\n%s' % (result.returncode, out[-2000:]))
        check_files(faults, folder, ['ps.eps', 'cgm-binary.cgm', 'cgm-character.cgm', 'cgm-clear.cgm', 'hpgl2.hgl',
                                     'command.grp'] + list(PENS))

        # 2. One too many: the package's fatal error finishes the open files.
        folder = os.path.join(top, 'overflow')
        os.mkdir(folder)
        result = subprocess.run([program, '--overflow', folder], capture_output=True, text=True, timeout=300)
        out = result.stdout + result.stderr
        if (result.returncode != 1 or 'GRIP ERROR            13' not in out or 'SEVERITY               3' not in out
                or 'The fifth device was opened' in out):
            faults.append('overflow: exit %d\n%s' % (result.returncode, out[-2000:]))
        check_files(faults, folder, ['ps.eps', 'cgm-binary.cgm', 'hpgl2.hgl', 'pen-7475.hgl'])

    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
