#!/usr/bin/env python3
"""Runs the test page program as a user runs it and reads its command file
back with cmdfile_reader.py.

  check_command_file.py PAGE_PROGRAM

1. The page into a named file: every drawing item comes back with the
   coordinates sent (single precision, z dropped by the packing), inside one
   picture, and the stream ends with the clear item of the close.
2. No name given: the driver's prompt on standard output, the name typed on
   standard input used whole (blanks inside kept).
3. The page ten times: items run on across many records.
4. A file that cannot be opened: "Error when opening file", error 13, exit 1.
5. The page drawn as a PNG picture by cmdfile_to_png.py: the colours of
   what was sent where it was sent (the frame, the triangle, the marker
   row, the title), and the background elsewhere.
6. A full disk (a tmpfs of 12 KiB in a mount namespace of its own where that
   can be made, else /dev/full): error 23 with the value -1, exit code 1, and
   never the success line.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use('Agg')
import matplotlib.image  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cmdfile_reader  # noqa: E402
import cmdfile_to_png  # noqa: E402

SUCCESS = 'Command file closed'


def f32(x):
    """X rounded to single precision, as the package sends it."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


def point(cls, x, y):
    return ('point', cls, f32(x), f32(y))


def setting(cls, value):
    return ('setting', cls, value)


def colour(index):
    return ('colour', 0, [index])


def page_items():
    """The drawing items of the test page, from its description: colours,
    a solid frame in colour 1, a dashed diagonal, markers 1-5 in colour 3, a
    filled triangle in colour 2, the title in colour 1."""
    items = [('colour', 1, [1, 255, 0, 0, 0, 160, 0, 0, 0, 255]), colour(1), setting(1, 1)]
    frame = [(0.05, 0.05), (0.95, 0.05), (0.95, 0.95), (0.05, 0.95), (0.05, 0.05)]
    items += [point(1 if k == 0 else 3, x, y) for k, (x, y) in enumerate(frame)]
    items += [setting(1, 2), point(1, 0.1, 0.1), point(3, 0.9, 0.6), colour(3)]
    for n in range(1, 6):
        items += [point(1, f32(0.15) * n, 0.8), setting(0, n)]
    items += [colour(2), setting(11, 1)]
    triangle = [(0.2, 0.2), (0.45, 0.2), (0.325, 0.45), (0.2, 0.2)]
    items += [point(1 if k == 0 else 3, x, y) for k, (x, y) in enumerate(triangle)]
    items += [setting(11, 0), colour(1)]
    x, y, h = f32(0.55), f32(0.15), f32(0.05)
    items += [point(1, x, y), point(9, x, f32(y + h)), point(5, x + f32(f32(h * f32(0.7)) * 6), y),
              ('text', 1, 'KESTRA')]
    return items


def drawn(item):
    """The drawing item ITEM stands for, in the form of page_items, or None
    for the items around the drawing (brackets, the clear)."""
    if item.type == 5:
        if not item.word & 1024:
            raise AssertionError('a point was not packed: %s' % item.describe())
        x, y = item.point()
        return ('point', item.cls, x, y)
    if item.type == 8 and item.cls in (0, 1, 11):
        return ('setting', item.cls, item.value)
    if item.type == 11:
        return ('colour', item.cls, item.integers())
    if item.type == 7:
        return ('text', item.cls, item.text())
    return None


def check_pages(path, pictures, faults):
    try:
        items = cmdfile_reader.read_items(path)
    except cmdfile_reader.CommandFileError as e:
        faults.append('%s: %s' % (path, e))
        return
    expected = []
    for picture in range(1, pictures + 1):
        expected += [('begin', picture)] + page_items() + [('end',)]
    got = []
    for item in items:
        if item.type == 10:
            got.append(('begin', item.number) if item.number else ('end',))
            continue
        d = drawn(item)
        if d is not None:
            got.append(d)
    if got != expected:
        for k, (g, e) in enumerate(zip(got, expected)):
            if g != e:
                faults.append('%s: item %d is %r, the page sends %r' % (path, k + 1, g, e))
                break
        else:
            faults.append('%s: %d items, the page sends %d' % (path, len(got), len(expected)))
    if items[-1].word != cmdfile_reader.CLOSE_ITEM:
        faults.append('%s: the stream does not end with the close item' % path)


def check_picture(png, faults):
    """Colours of the page picture near points of the unit square: the red
    frame, the green triangle's inside, the blue markers, the red title, and
    the white background between them."""
    image = matplotlib.image.imread(png)
    size = image.shape[0]

    def near(x, y, radius=3):
        row, column = int(round((1 - y) * (size - 1))), int(round(x * (size - 1)))
        block = image[max(row - radius, 0):row + radius + 1, max(column - radius, 0):column + radius + 1, :3]
        return block.reshape(-1, 3)

    def has(x, y, rgb, what, radius=3):
        if not any(all(abs(p[k] - rgb[k]) < 0.3 for k in range(3)) for p in near(x, y, radius)):
            faults.append('picture: no %s near (%g, %g)' % (what, x, y))

    def only(x, y, rgb, what):
        if not all(all(abs(p[k] - rgb[k]) < 0.05 for k in range(3)) for p in near(x, y)):
            faults.append('picture: not only %s near (%g, %g)' % (what, x, y))

    red, green, blue, white = (1, 0, 0), (0, 160 / 255, 0), (0, 0, 1), (1, 1, 1)
    for x, y in [(0.5, 0.05), (0.95, 0.5), (0.5, 0.95), (0.05, 0.5)]:
        has(x, y, red, 'frame')
    only(0.325, 0.25, green, 'the triangle')
    for n in range(1, 6):
        has(0.15 * n, 0.8, blue, 'marker %d' % n)
    has(0.66, 0.17, red, 'title', radius=12)
    for x, y in [(0.5, 0.5), (0.8, 0.3), (0.2, 0.6), (0.325, 0.12)]:
        only(x, y, white, 'background')


def run(program, args, folder, stdin=''):
    return subprocess.run([program] + args, cwd=folder, input=stdin, capture_output=True, text=True)


def expect_run(faults, what, result, code, present=(), absent=()):
    """The run ended with CODE, its output matches every pattern of PRESENT
    and holds no text of ABSENT."""
    out = result.stdout + result.stderr
    if result.returncode != code:
        faults.append('%s: exit code %d, not %d\n%s' % (what, result.returncode, code, out))
    for pattern in present:
        if not re.search(pattern, out):
            faults.append('%s: %r missing from\n%s' % (what, pattern, out))
    for text in absent:
        if text in out:
            faults.append('%s: %r in\n%s' % (what, text, out))


def full_disk_run(program, folder):
    """The page 40 times onto a full disk: a tmpfs of 12 KiB mounted in a
    mount namespace of its own when this user may make one, else /dev/full."""
    disk = os.path.join(folder, 'small disk')
    os.mkdir(disk)
    unshare = shutil.which('unshare')
    if unshare and os.geteuid() == 0:
        script = 'mount -t tmpfs -o size=12k tmpfs "$1" || exit 97; exec "$2" --repeat 40 "$1/page.grp"'
        result = subprocess.run([unshare, '--mount', '--propagation', 'private', 'sh', '-c', script, 'sh', disk,
                                 program], cwd=folder, capture_output=True, text=True)
        if result.returncode != 97 and 'unshare failed' not in result.stderr:
            return result, 'a full tmpfs'
    return run(program, ['--repeat', '40', '/dev/full'], folder), '/dev/full'


def main():
    program = os.path.abspath(sys.argv[1])
    faults = []
    with tempfile.TemporaryDirectory(prefix='grip-page-') as folder:
        # 1. A named file.
        result = run(program, ['page.grp   '], folder)
        expect_run(faults, 'named file', result, 0, [SUCCESS], ['Name of file'])
        check_pages(os.path.join(folder, 'page.grp'), 1, faults)

        # 2. The name typed after the prompt, with a blank inside.
        typed = os.path.join(folder, 'typed page.grp')
        result = run(program, [], folder, stdin=typed + '\n')
        expect_run(faults, 'typed name', result, 0,
                   [r'^ Name of file where GRIP-F commands are to be stored:\n', SUCCESS])
        check_pages(typed, 1, faults)

        # 3. Ten pages: many records.
        result = run(program, ['--repeat', '10', 'ten.grp'], folder)
        expect_run(faults, 'ten pages', result, 0, [SUCCESS])
        check_pages(os.path.join(folder, 'ten.grp'), 10, faults)
        if os.path.getsize(os.path.join(folder, 'ten.grp')) < 3 * 1128:
            faults.append('ten pages: fewer than three records')

        # 4. A file that cannot be opened.
        result = run(program, [os.path.join(folder, 'no such folder', 'page.grp')], folder)
        expect_run(faults, 'open failure', result, 1, ['Error when opening file', r'GRIP ERROR +13\n'],
                   [SUCCESS])

        # 5. The page as a picture.
        png = os.path.join(folder, 'page.png')
        cmdfile_to_png.render(os.path.join(folder, 'page.grp'), png, pixels=400)
        check_picture(png, faults)

        # 6. A full disk.
        result, disk = full_disk_run(program, folder)
        expect_run(faults, disk, result, 1, [r'GRIP ERROR +23\n', r'VALUE +-1\n'], [SUCCESS])

    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
