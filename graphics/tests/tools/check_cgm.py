#!/usr/bin/env python3
"""Runs the CGM sample program as a user runs it and reads its metafiles
back with cgm_decode.py, a reader of the three encodings that starts every
picture from the metafile's defaults.

  check_cgm.py SAMPLE_PROGRAM [PAGE_PROGRAM]
  check_cgm.py --page-file METAFILE...   the test page's metafiles only

1. The sample drawings into a binary metafile of three pictures (a name
   with a blank inside): the framing (element lengths, short form behind a
   NO-OP up to 30 parameter bytes and long form above, padding, the
   BEGIN/END METAFILE and PICTURE structure), the descriptor, and every
   drawing read back with the coordinates, texts and colours drawn,
   computed here from the sample's description; the second and third
   pictures use the colour and the patterns the first defined, which each
   must hold again.
2. The same drawings in the character and clear-text encodings: the
   elements' opcodes and names at the beginning and end, and, read back,
   the same descriptor, pictures, primitives and colours as the binary
   metafile, reals within what each encoding keeps of them.
3. The first and second pictures drawn as PNGs by cgm_decode.py: the
   colours of what was drawn where it was drawn, and the background
   elsewhere.
4. A file on a full device (/dev/full, and a tmpfs of 12 KiB in a mount
   namespace of its own where one can be made): error 23, exit code 1, and
   never the success line; a folder mounted read-only: the file cannot be
   opened, exit code 1.
5. With PAGE_PROGRAM (the package's test page, kestra-grip-page): the page
   drawn onto the CGM device in the binary (code 335) and the character
   (235) encoding decodes with its framing intact, its markers and colours
   where and what the page draws, and its two pages rendered with ink and
   background where the page's description puts them.
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cgm_decode  # noqa: E402

SUCCESS = 'Metafile written'
S = 19.0  # the VDC length of the normalised unit: min(27, 19)
# The VDC extent: the 27 x 19 drawing area widened to the right to 28 of
# width for 15.5 of height, so that LibreOffice's 28 x 15.75 cm slide holds
# the whole picture.
EXTENT = ((0.0, 0.0), (S * 28.0 / 15.5, S))


def extent_column(x, cols):
    """The PNG column of the normalised x of a picture drawn over the VDC
    extent."""
    return int(round(x * S / EXTENT[1][0] * (cols - 1)))
PIXEL = S / 512.0
TOL = 2e-4  # 16.16 fixed point truncates below 1/65536

BIT_PATTERN_5 = [0x08, 0x08, 0x3E, 0x22, 0xE3, 0x22, 0x3E, 0x08]
# Generated pattern 5 in colours 1 (cells of bit 0) and 2 (bit 1), CGM
# pattern 13; the sample's user pattern 3, CGM pattern 1.
PATTERN_13 = (8, 8, [2 if row >> (7 - c) & 1 else 1 for row in BIT_PATTERN_5 for c in range(8)])
USER_PATTERN_1 = (2, 2, [9, 2, 2, 9])
DEFAULT_COLOURS = [(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 255, 255),
                   (255, 0, 255), (255, 255, 0)]


# The descriptor's precisions as each encoding writes them.
PRECISIONS = {
    'binary': {'integer': (16,), 'real': (1, 16, 16), 'index': (16,), 'colour': (8,), 'colour index': (16,)},
    'character': {'integer': (16,), 'real': (16, -16, -16, 1), 'index': (14,), 'colour': (8,),
                  'colour index': (16,), 'vdc real': (16, -16, -16, 1)},
    'clear text': {'integer': (-32767, 32767), 'real': (-32767.0, 32767.0, 5), 'index': (-8191, 8191),
                   'colour': (255,), 'colour index': (32767,), 'vdc real': (-32767.0, 32767.0, 5)},
}
ELEMENT_LISTS = {'binary': [(-1, 1)], 'character': 'A', 'clear text': 'VEDEDUVOZOR'}

def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def vdc(x, y):
    return (f32(x) * S, f32(y) * S)


def close(a, b, tol=TOL):
    if isinstance(a, (tuple, list)):
        return len(a) == len(b) and all(close(p, q, tol) for p, q in zip(a, b))
    return abs(a - b) <= tol


class Faults(list):
    def check(self, condition, what):
        if not condition:
            self.append(what)
        return condition


def run(program, args, folder):
    return subprocess.run([program] + args, cwd=folder, capture_output=True)


def expect_run(faults, what, result, code, present=(), absent=()):
    out = result.stdout.decode('latin-1') + result.stderr.decode('latin-1')
    faults.check(result.returncode == code, '%s: exit code %d, not %d\n%s' % (what, result.returncode, code, out))
    for pattern in present:
        faults.check(re.search(pattern, out), '%s: %r missing from\n%s' % (what, pattern, out))
    for text in absent:
        faults.check(text not in out, '%s: %r in\n%s' % (what, text, out))


def check_framing(mf, faults):
    """Short form behind a NO-OP up to 30 bytes, long form above (the
    defaults replacement always long), never partitioned."""
    previous = None
    for e in mf.elements:
        n = len(e.params)
        if (e.cls, e.id) == (1, 12):
            faults.check(e.long_form, 'defaults replacement not in long form')
        elif (e.cls, e.id) != (0, 0):
            faults.check(e.long_form == (n > 30), '%s at %d: %d bytes in the %s form' %
                         (e.name, e.offset, n, 'long' if e.long_form else 'short'))
            if not e.long_form:
                faults.check(previous is not None and (previous.cls, previous.id) == (0, 0),
                             '%s at %d: short form without the NO-OP before it' % (e.name, e.offset))
        faults.check(e.partitions == 1, '%s at %d: %d partitions' % (e.name, e.offset, e.partitions))
        previous = e


def check_descriptor(mf, faults):
    d = mf.descriptor
    faults.check(re.fullmatch(r'CGM \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}', mf.name or ''),
                 'metafile name %r' % mf.name)
    faults.check(d.get('version') == 1, 'version %r' % d.get('version'))
    faults.check(d.get('description') == 'GRIP-F: CGM driver 1994-06', 'description %r' % d.get('description'))
    faults.check(d.get('maximum colour index') == 255, 'maximum colour index %r' % d.get('maximum colour index'))
    faults.check(d.get('colour value extent') == ((0, 0, 0), (255, 255, 255)), 'colour value extent')
    faults.check(d.get('element list') == ELEMENT_LISTS[mf.encoding], 'element list %r' % d.get('element list'))
    faults.check(d.get('precisions') == PRECISIONS[mf.encoding], 'precisions %r' % d.get('precisions'))
    sets = [s for _, s in d.get('character sets', [])]
    faults.check(sets == [chr(c) for c in (0x42, 0x60, 0x47, 0x4B, 0x66, 0x41, 0x59, 0x5A, 0x4C, 0x60, 0x48)],
                 'character sets %r' % sets)
    faults.check(close(d.get('vdc extent', ((0, 0), (0, 0))), EXTENT, 1e-3), 'VDC extent %r' % (d.get('vdc extent'),))
    colours = mf.defaults['colours']
    faults.check([colours.get(k) for k in range(8)] == DEFAULT_COLOURS, 'default colours %r' % colours)
    faults.check(mf.defaults['character set'] == 2, 'default character set %r' % mf.defaults['character set'])


def picture_one_expectations():
    """The primitives of the sample's picture 1, in order, from its
    description (cgm_sample.cpp)."""
    frame = [vdc(0.02, 0.02), vdc(0.98, 0.02), vdc(0.98, 0.98), vdc(0.02, 0.98), vdc(0.02, 0.02)]
    sine = []
    for k in range(300):
        x = f32(f32(0.05) + f32(f32(0.9) * f32(k) / f32(299.0)))
        sine.append(vdc(x, f32(0.6) + f32(0.1) * f32(math.sin(f32(12.0) * x))))
    return frame, sine


def check_picture_one(pic, faults):
    prims = pic['primitives']
    kinds = [p['kind'] for p in prims]
    lines = [p for p in prims if p['kind'] == 'POLYLINE']
    frame, sine = picture_one_expectations()
    if not faults.check(len(lines) >= 7, 'picture 1: %d POLYLINEs' % len(lines)):
        return
    faults.check(close(lines[0]['points'], frame, 1e-3) and lines[0]['colour'] == 1, 'frame %r' % lines[0])
    # The sine: POLYLINEs of 128, 128 and 46 points, each starting where the
    # one before ended.
    parts = lines[1:4]
    faults.check([len(p['points']) for p in parts] == [128, 128, 46],
                 'sine split into %r points' % [len(p['points']) for p in parts])
    joined = list(parts[0]['points'])
    for p in parts[1:]:
        faults.check(close(p['points'][0], joined[-1], 0), 'sine part does not start at the last point')
        joined += p['points'][1:]
    faults.check(close(joined, sine, 1e-3), 'sine points differ from those drawn')
    faults.check(all(p['colour'] == 2 and p['type'] == 1 for p in parts), 'sine colour or type')
    # Dots: one POLYLINE of two equal points per draw, line type 1.
    dots = lines[4:6]
    for d, x in zip(dots, (0.2, 0.3)):
        faults.check(close(d['points'], [vdc(x, 0.45)] * 2, 1e-3) and d['colour'] == 4 and d['type'] == 1,
                     'dot %r' % d)
    markers = [p for p in prims if p['kind'] == 'POLYMARKER']
    faults.check([m['type'] for m in markers] == [1, -1, -2, 2, 5, -5, -6, 4, 3],
                 'marker types %r' % [m['type'] for m in markers])
    for n, m in enumerate(markers):
        faults.check(close(m['points'], [vdc(f32(0.1) + f32(0.1) * n, 0.85)], 1e-3) and m['colour'] == 3,
                     'marker %d %r' % (n, m))
        faults.check(close(m['size'], 0.3, 1e-4), 'marker size %r' % m['size'])
    polygons = [p for p in prims if p['kind'] == 'POLYGON']
    if faults.check(len(polygons) == 4, '%d POLYGONs' % len(polygons)):
        solid = polygons[0]
        faults.check(solid['style'] == 1 and solid['colour'] == 8, 'solid triangle %r' % solid)
        faults.check(close(solid['points'], [vdc(0.3, 0.1), vdc(0.2, 0.3), vdc(0.1, 0.1)], 1e-3),
                     'triangle vertices %r' % solid['points'])
        faults.check(solid['colours'][8] == (200, 100, 50), 'colour 8 %r' % (solid['colours'].get(8),))
        user = polygons[3]
        faults.check(user['style'] == 2 and user['pattern'] == 1, 'user pattern square %r' % user)
        faults.check(close(user['pattern_size'], (0.0, 2 * PIXEL, 2 * PIXEL, 0.0)), 'user pattern size')
        for k, sq in enumerate(polygons[1:3]):
            x = f32(0.35) + f32(0.15) * k
            corners = [vdc(x + 0.1, 0.1), vdc(x + 0.1, 0.2), vdc(x, 0.2), vdc(x, 0.1)]
            faults.check(sq['style'] == 2 and sq['pattern'] == 13, 'pattern square %d %r' % (k, sq))
            faults.check(close(sq['points'], corners, 1e-3), 'pattern square %d vertices' % k)
            faults.check(close(sq['pattern_size'], (0.0, 8 * PIXEL, 8 * PIXEL, 0.0)), 'pattern size')
    # Generated pattern 5 in colours 1 (cells of bit 0) and 2 (bit 1), defined
    # once for both squares.
    tables = pic['pattern tables']
    faults.check(sorted(tables) == [1, 13] and all(len(t) == 1 for t in tables.values()),
                 'pattern tables %r' % tables)
    if 13 in tables:
        faults.check(tables[13][0] == PATTERN_13, 'pattern 13 cells %r' % (tables[13][0],))
    if 1 in tables:
        faults.check(tables[1][0] == USER_PATTERN_1, 'pattern 1 cells %r' % (tables[1][0],))
    faults.check(pic['colour tables'] == [(8, [(200, 100, 50), (10, 20, 30)])],
                 'colour tables %r' % pic['colour tables'])
    texts = [p for p in prims if p['kind'] == 'TEXT']
    if faults.check(len(texts) == 2, '%d TEXTs' % len(texts)):
        t = texts[0]
        faults.check(t['text'] == 'Kestra \u00e9t\u00e9', 'text %r' % t['text'])
        faults.check(close(t['point'], vdc(0.4, 0.3), 1e-3) and t['colour'] == 9, 'text place or colour')
        faults.check(t['colours'][9] == (10, 20, 30), 'colour 9')
        faults.check(close(t['height'], 0.05 * S, 1e-3), 'text height %r' % t['height'])
        faults.check(close(t['expansion'], 0.7, 1e-3) and close(t['spacing'], 0.0), 'text expansion')
        faults.check(close(t['orientation'], (0.0, 1.0, 1.0, 0.0)), 'orientation %r' % (t['orientation'],))
        faults.check(t['text'] != texts[1]['text'] and texts[1]['text'] == 'x' * 238, 'the long text')
    circles = [p for p in prims if p['kind'] == 'CIRCLE']
    if faults.check(len(circles) == 1, '%d CIRCLEs' % len(circles)):
        c = circles[0]
        faults.check(close(c['centre'], vdc(0.8, 0.2), 1e-3) and close(c['radius'], 0.05 * S, 1e-3),
                     'circle %r' % c)
        faults.check(c['style'] == 0 and c['colour'] == 6, 'circle hollow in colour 6')
    arcs = [p for p in prims if p['kind'] == 'CIRCULAR ARC CENTRE']
    if faults.check(len(arcs) == 1, '%d arcs' % len(arcs)):
        a = arcs[0]
        faults.check(close(a['centre'], vdc(0.7, 0.35), 1e-3), 'arc centre')
        faults.check(close(a['start'], (0.05 * S, 0.0), 1e-3) and close(a['end'], (0.0, 0.05 * S), 1e-3),
                     'arc vectors %r %r' % (a['start'], a['end']))
        faults.check(a['colour'] == 6, 'arc colour')
    cells = [p for p in prims if p['kind'] == 'CELL ARRAY']
    if faults.check(len(cells) == 1, '%d cell arrays' % len(cells)):
        c = cells[0]
        faults.check(c['cells'] == list(range(1, 10)) and c['nx'] == 9 and c['ny'] == 1, 'cells %r' % c)
        corners = ((20 * PIXEL, 400 * PIXEL), (29 * PIXEL, 399 * PIXEL), (29 * PIXEL, 400 * PIXEL))
        faults.check(close(c['corners'], corners), 'cell corners %r' % (c['corners'],))
    # Colour 300 is no colour of the metafile: the line is drawn in colour 1.
    faults.check(close(lines[-1]['points'], [vdc(0.6, 0.05), vdc(0.7, 0.05)], 1e-3) and lines[-1]['colour'] == 1,
                 'colour 300 line %r' % lines[-1])
    faults.check(kinds.count('POLYLINE') == 7, 'POLYLINE count %d' % kinds.count('POLYLINE'))


def check_binary(path, pictures, faults):
    try:
        with open(path, 'rb') as f:
            mf = cgm_decode.decode(f.read())
    except (OSError, cgm_decode.CgmError) as e:
        faults.append('%s: %s' % (path, e))
        return None
    check_framing(mf, faults)
    check_descriptor(mf, faults)
    names = [p['name'] for p in mf.pictures]
    faults.check(names == ['PICTURE %03d' % k for k in range(1, pictures + 1)], 'pictures %r' % names)
    for p in mf.pictures:
        faults.check(p['background'] == (255, 255, 255), '%s background %r' % (p['name'], p['background']))
        faults.check(p['scaling'] == (1, 10.0), '%s scaling %r' % (p['name'], p['scaling']))
    check_picture_one(mf.pictures[0], faults)
    for p in mf.pictures[1:]:
        check_later_picture(p, faults)
    return mf


def check_later_picture(pic, faults):
    """A picture after the first uses colour 9 and the two patterns that the
    first defined: the reader, which starts the picture from the defaults,
    finds them all defined in this picture again."""
    prims = pic['primitives']
    what = '%s: %r' % (pic['name'], [p['kind'] for p in prims])
    if not faults.check([p['kind'] for p in prims] == ['POLYLINE', 'POLYLINE', 'POLYGON', 'POLYGON'], what):
        return
    diagonal, line, generated, user = prims
    faults.check(close(diagonal['points'], [vdc(0.1, 0.1), vdc(0.9, 0.9)], 1e-3) and diagonal['colour'] == 2,
                 '%s: diagonal %r' % (pic['name'], diagonal))
    faults.check(close(line['points'], [vdc(0.1, 0.8), vdc(0.4, 0.8)], 1e-3) and line['colour'] == 9 and
                 line['colours'][9] == (10, 20, 30), '%s: colour 9 line %r' % (pic['name'], line))
    for sq, x, pattern, size in ((generated, 0.6, PATTERN_13, 8), (user, 0.75, USER_PATTERN_1, 2)):
        faults.check(sq['style'] == 2 and sq.get('pattern_cells') == pattern and
                     close(sq['pattern_size'], (0.0, size * PIXEL, size * PIXEL, 0.0)),
                     '%s: pattern square at %g %r' % (pic['name'], x, sq))
        corners = [vdc(x + 0.1, 0.1), vdc(x + 0.1, 0.2), vdc(x, 0.2), vdc(x, 0.1)]
        faults.check(close(sq['points'], corners, 1e-3), '%s: square at %g vertices' % (pic['name'], x))


# Reals read back: the character encoding's 16 fraction bits, the clear
# text's five significant digits, beside the binary's 16 fraction bits.
TOLERANCES = {'character': (3e-5, 0.0), 'clear text': (3e-5, 6e-5)}


def same_values(a, b, tolerance, where, faults):
    """A and B alike: numbers within TOLERANCE (absolute, relative to B),
    everything else equal."""
    if isinstance(a, dict) and isinstance(b, dict):
        if not faults.check(sorted(a) == sorted(b), '%s: keys %r, not %r' % (where, sorted(a), sorted(b))):
            return
        for k in a:
            same_values(a[k], b[k], tolerance, '%s %s' % (where, k), faults)
    elif isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        if faults.check(len(a) == len(b), '%s: %d values, not %d' % (where, len(a), len(b))):
            for k, (p, q) in enumerate(zip(a, b)):
                same_values(p, q, tolerance, '%s[%d]' % (where, k), faults)
    elif isinstance(a, float) or isinstance(b, float):
        absolute, relative = tolerance
        faults.check(isinstance(a, (int, float)) and abs(a - b) <= absolute + relative * abs(b),
                     '%s: %r, not %r' % (where, a, b))
    else:
        faults.check(a == b, '%s: %r, not %r' % (where, a, b))


def check_same_drawing(mf, reference, faults):
    """The character or clear-text metafile MF holds the drawing of the
    binary one: the same descriptor (with its own precisions), defaults,
    pictures and primitives, attributes and colours."""
    what = mf.encoding
    tolerance = TOLERANCES[what]
    check_descriptor(mf, faults)
    d, r = mf.descriptor, reference.descriptor
    for key in ('version', 'description', 'maximum colour index', 'colour value extent', 'character sets',
                'vdc extent'):
        same_values(d.get(key), r.get(key), tolerance, '%s %s' % (what, key), faults)
    same_values(mf.defaults, reference.defaults, tolerance, '%s defaults' % what, faults)
    if not faults.check(len(mf.pictures) == len(reference.pictures), '%s: %d pictures' % (what, len(mf.pictures))):
        return
    for pic, ref in zip(mf.pictures, reference.pictures):
        for key in ('name', 'background', 'scaling', 'colour tables', 'pattern tables', 'elements', 'primitives'):
            same_values(pic[key], ref[key], tolerance, '%s %s %s' % (what, ref['name'], key), faults)


def check_other_encodings(program, folder, reference, faults):
    """The sample in the character and clear-text encodings: their own
    framing at the beginning and end, and, read back by the decoder of each
    encoding, the same drawing as the binary metafile."""
    result = run(program, ['--encoding', '2', '--repeat', '3', 'sample.cgmc'], folder)
    expect_run(faults, 'character encoding', result, 0, [SUCCESS])
    with open(os.path.join(folder, 'sample.cgmc'), 'rb') as f:
        data = f.read()
    faults.check(data.startswith(b'\x30\x20\x1b\x5c\x1b\x58CGM '), 'character metafile begins %r' % data[:12])
    faults.check(b'\x31\x20\x41\x0a' in data, 'character METAFILE VERSION 1 missing')
    faults.check(b'\x1b\x58PICTURE 001\x1b\x5c' in data, 'character picture name missing')
    faults.check(b'\x1b\x58Kestra \xe9t\xe9\x1b\x5c' in data, 'character text not Latin-1 whole')
    faults.check(data.endswith(b'\x30\x24\x0a\x30\x21\x0a'), 'character metafile ends %r' % data[-8:])
    decoded = [data]

    result = run(program, ['--encoding', '4', '--repeat', '3', 'sample.cgmt'], folder)
    expect_run(faults, 'clear text', result, 0, [SUCCESS])
    with open(os.path.join(folder, 'sample.cgmt'), 'rb') as f:
        data = f.read()
    lines = data.decode('latin-1').splitlines()
    faults.check(lines[:2] == [' Beg_MF', '    "' + lines[1][5:-1] + '"'] and lines[1].startswith('    "CGM '),
                 'clear text begins %r' % lines[:3])
    faults.check(lines[3:6] == [' MF_Version', '         1', ' ;'], 'clear text version %r' % lines[3:6])
    faults.check('    "Kestra \u00e9t\u00e9"' in lines, 'clear text TEXT missing')
    faults.check(' BegMF_Defaults ;' in lines and ' EndMF_Defaults' in lines, 'clear text defaults')
    faults.check(lines[-4:] == [' EndPic', ' ;', ' End_MF', ' ;'], 'clear text ends %r' % lines[-4:])
    decoded.append(data)

    for data in decoded:
        try:
            mf = cgm_decode.decode(data)
        except cgm_decode.CgmError as e:
            faults.append('%s: %s' % (cgm_decode.encoding_of(data), e))
            continue
        if reference is not None:
            check_same_drawing(mf, reference, faults)


class PngProbe:
    """Colours of a rendered picture near a point of the normalised square
    (the picture's left 19 x 19 cm)."""

    def __init__(self, png, faults):
        import matplotlib
        matplotlib.use('Agg')
        import matplotlib.image
        self.image = matplotlib.image.imread(png)
        self.name = os.path.basename(png)
        self.faults = faults

    def near(self, x, y, radius):
        rows, cols = self.image.shape[0], self.image.shape[1]
        col, row = extent_column(x, cols), int(round((1 - y) * (rows - 1)))
        block = self.image[max(row - radius, 0):row + radius + 1, max(col - radius, 0):col + radius + 1, :3]
        return block.reshape(-1, 3)

    def has(self, x, y, rgb, what, radius=3):
        want = [c / 255.0 for c in rgb]
        self.faults.check(any(all(abs(p[k] - want[k]) < 0.2 for k in range(3)) for p in self.near(x, y, radius)),
                          '%s: no %s near (%g, %g)' % (self.name, what, x, y))

    def only(self, x, y, rgb, what, radius=3):
        want = [c / 255.0 for c in rgb]
        self.faults.check(all(all(abs(p[k] - want[k]) < 0.05 for k in range(3)) for p in self.near(x, y, radius)),
                          '%s: not only %s near (%g, %g)' % (self.name, what, x, y))


def pattern_mean(pattern, colours):
    """The mean colour of a pattern's cells, as the renderer fills it."""
    cells = pattern[2]
    return tuple(sum(colours[c][k] for c in cells) / len(cells) for k in range(3))


def check_png(png, faults):
    probe = PngProbe(png, faults)
    probe.only(0.2, 0.15, (200, 100, 50), 'the triangle')
    for x in (0.02, 0.98):
        probe.has(x, 0.5, (0, 0, 0), 'frame')
    probe.has(0.05, 0.6 + 0.1 * math.sin(0.6), (255, 0, 0), 'sine')
    probe.has(0.5, 0.6 + 0.1 * math.sin(6.0), (255, 0, 0), 'sine')
    probe.has(0.85, 0.2, (255, 0, 255), 'circle')
    probe.has(0.4, 0.85, (0, 255, 0), 'marker')
    probe.has(0.45, 0.32, (10, 20, 30), 'text', radius=8)
    for x, y in ((0.5, 0.45), (0.15, 0.35), (0.65, 0.2)):
        probe.only(x, y, (255, 255, 255), 'background')


def check_later_png(png, faults):
    """A later picture in the colours and patterns the first defined."""
    colours = dict(enumerate(DEFAULT_COLOURS))
    colours[9] = (10, 20, 30)
    probe = PngProbe(png, faults)
    probe.has(0.25, 0.8, (10, 20, 30), 'colour 9 line')
    probe.has(0.5, 0.5, (255, 0, 0), 'diagonal')
    probe.only(0.65, 0.15, pattern_mean(PATTERN_13, colours), 'generated pattern')
    probe.only(0.8, 0.15, pattern_mean(USER_PATTERN_1, colours), 'user pattern')
    probe.only(0.4, 0.3, (255, 255, 255), 'background')


def failure_runs(program, folder, faults):
    result = run(program, ['/dev/full'], folder)
    expect_run(faults, '/dev/full', result, 1, [r'GRIP ERROR +23\n'], [SUCCESS])
    unshare = shutil.which('unshare')
    if not (unshare and os.geteuid() == 0):
        return
    disk = os.path.join(folder, 'small disk')
    os.mkdir(disk)
    script = 'mount -t tmpfs -o size=12k tmpfs "$1" || exit 97; exec "$2" --repeat 400 "$1/full.cgm"'
    result = subprocess.run([unshare, '--mount', '--propagation', 'private', 'sh', '-c', script, 'sh', disk,
                             program], cwd=folder, capture_output=True)
    if result.returncode != 97:
        expect_run(faults, 'full tmpfs', result, 1, [r'GRIP ERROR +23\n', r'VALUE +-1\n'], [SUCCESS])
    script = 'mount -t tmpfs -o ro,size=12k tmpfs "$1" || exit 97; exec "$2" "$1/ro.cgm"'
    result = subprocess.run([unshare, '--mount', '--propagation', 'private', 'sh', '-c', script, 'sh', disk,
                             program], cwd=folder, capture_output=True)
    if result.returncode != 97:
        expect_run(faults, 'read-only folder', result, 1, ['Cannot open the plot file'], [SUCCESS])


def check_page(page_program, folder, faults):
    """The package's test page drawn onto the CGM device as the plot
    presentation opens it (metric, 512 pixels, 27 x 19 cm, white
    background), in the binary and the character encoding (byte files; the
    clear text wants a text unit, which the page program does not open)."""
    for variant, name in ((3, 'page plot.cgm'), (2, 'page plot.cgmc')):
        path = os.path.join(folder, name)
        options = '1,%d,0,0,27,19,1' % variant
        result = run(page_program, ['--device', '56', '--variant', str(variant), '--options', options, path],
                     folder)
        expect_run(faults, 'test page %d' % variant, result, 0, ['Plot file closed'])
        check_page_file(path, faults, os.environ.get('KESTRA_CGM_PNG_DIR', folder))


def check_page_file(path, faults, png_dir=None):
    """The package's test page as a metafile in any of the three encodings:
    read back by cgm_decode.py (framing, a picture per page, each picture
    holding what it uses), its descriptor, its markers and colours where and
    what the page draws, and with PNG_DIR each picture rendered with ink
    where the page draws and background where it does not, by the page's
    description in check_command_file.py. Answers the metafile, or None."""
    import check_command_file as page
    what = os.path.basename(path)
    try:
        with open(path, 'rb') as f:
            mf = cgm_decode.decode(f.read())
    except (OSError, cgm_decode.CgmError) as e:
        faults.append('%s: %s' % (what, e))
        return None
    if mf.encoding == 'binary':
        check_framing(mf, faults)
    check_descriptor(mf, faults)
    if not faults.check(len(mf.pictures) == 2, '%s: %d pictures, not 2' % (what, len(mf.pictures))):
        return mf
    # Every marker of the first page where the page puts it.
    markers = [p['points'][0] for p in mf.pictures[0]['primitives'] if p['kind'] == 'POLYMARKER']
    for m, x, y in page.MARKERS:
        nx, ny = page.FIRST.ndc(x, y)
        faults.check(any(close(q, (nx * S, ny * S), 2e-3) for q in markers),
                     '%s: no marker %d at (%g, %g)' % (what, m, nx * S, ny * S))
    # Colours defined by red/green/blue reach the colour table.
    tables = {}
    for start, colours in mf.pictures[0]['colour tables']:
        for k, c in enumerate(colours):
            tables[start + k] = c
    for index, rgb in page.RGB_COLOURS.items():
        want = tuple(int(f32(c) * 255) for c in rgb)
        faults.check(index in tables and all(abs(a - b) <= 1 for a, b in zip(tables[index], want)),
                     '%s: colour %d is %r, not %r' % (what, index, tables.get(index), want))
    if png_dir is None:
        return mf
    # The metafile's own forms: line type 2 is dot mode, one dot at the end
    # of each draw; interior code 2 and the clipped triangle's code are
    # hollow POLYGONs, so their ink is on the boundary, not inside.
    ink, blank = page.first_page_marks()
    ink = [m for m in ink if m[0] not in ('line type 2', 'square 2', 'clipped triangle')]
    ink += [('line type 2 end', 0.3, page.LINE_TYPE_ROWS[1][1], 3), ('square 2 edge', 0.15, 0.545, 3),
            ('clipped triangle edge', 1.175, 0.875, 3)]
    stem = os.path.splitext(what)[0].replace(' ', '-') + '-' + mf.encoding.replace(' ', '-')
    for k, (marks, frame) in enumerate((((ink, blank), page.FIRST), (page.second_page_marks(), page.SECOND))):
        png = os.path.join(png_dir, '%s-%d.png' % (stem, k + 1))
        cgm_decode.render(mf, png, k)
        check_page_png(png, frame, *marks, faults)
    return mf


def check_page_png(png, frame, ink, blank, faults):
    """Ink near each window point of INK, only background near each NDC
    point of BLANK; the normalised square is the picture's left 19 x 19 cm."""
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.image
    image = matplotlib.image.imread(png)
    rows, cols = image.shape[0], image.shape[1]

    def block(x, y, radius):
        row, col = int(round((1 - y) * (rows - 1))), extent_column(x, cols)
        part = image[max(row - radius, 0):row + radius + 1, max(col - radius, 0):col + radius + 1, :3]
        return part.reshape(-1, 3)

    for what, x, y, radius in ink:
        nx, ny = frame.ndc(x, y)
        faults.check(not all(all(c > 0.9 for c in p) for p in block(nx, ny, radius)),
                     '%s: no ink near %s (%g, %g)' % (os.path.basename(png), what, x, y))
    for what, nx, ny in blank:
        faults.check(all(all(c > 0.95 for c in p) for p in block(nx, ny, 4)),
                     '%s: ink near %s (NDC %g, %g)' % (os.path.basename(png), what, nx, ny))


def check_decoder_examples(faults):
    """The decoder of the character and clear-text encodings on the
    encodings' own examples, so that a fault it shared with the driver could
    not pass unseen."""
    def character(params):
        return cgm_decode.CharacterReader(cgm_decode.Element(5, 2, bytes(params), 0))

    for value, params in ((0, [0x40]), (1, [0x41]), (-1, [0x51]), (16, [0x60, 0x50]), (255, [0x67, 0x5F]),
                          (-32767, [0x70, 0x7F, 0x7F, 0x5F])):
        r = character(params)
        faults.check(r.integer() == value and not r.left(), 'character integer %r is not %d' % (params, value))
    for value, params in ((0.0, [0x40]), (1.0, [0x62, 0x60, 0x60, 0x40]), (-0.5, [0x71, 0x60, 0x60, 0x40]),
                          (0.25, [0x60, 0x70, 0x60, 0x40])):
        r = character(params)
        faults.check(r.real() == value and not r.left(), 'character real %r is not %g' % (params, value))
    for rgb, byte in (((255, 255, 255), 0x7F), ((0, 0, 0), 0x40), ((255, 0, 0), 0x64)):
        r = character([byte] * 4)
        faults.check(r.colour() == rgb, 'character colour %02X x 4 is not %r' % (byte, rgb))
    for value, field in ((12.345, ' 12.345    '), (0.5, '0.50000    '), (-32767.0, '-32767.    '), (0.0, ' 0.0000    '),
                         (0.01, '0.10000E-01'), (-0.01, '-.10000E-01')):
        r = cgm_decode.ClearTextReader(cgm_decode.Element(5, 3, [field], 1))
        faults.check(r.real() == value and not r.left(), 'clear-text real %r is not %g' % (field, value))


def main():
    if sys.argv[1:2] == ['--page-file']:
        # For other checks that draw the test page onto the CGM device: the
        # metafiles named after the flag, in any encoding.
        faults = Faults()
        for path in sys.argv[2:]:
            check_page_file(path, faults)
        for fault in faults:
            print('FAILED: ' + fault)
        return 1 if faults else 0
    program = os.path.abspath(sys.argv[1])
    faults = Faults()
    check_decoder_examples(faults)
    with tempfile.TemporaryDirectory(prefix='grip-cgm-') as folder:
        result = run(program, ['--repeat', '3', 'sample plot.cgm   '], folder)
        expect_run(faults, 'named file', result, 0, [SUCCESS])
        mf = check_binary(os.path.join(folder, 'sample plot.cgm'), 3, faults)
        check_other_encodings(program, folder, mf, faults)
        if mf is not None:
            png = os.path.join(os.environ.get('KESTRA_CGM_PNG_DIR', folder), 'sample.png')
            cgm_decode.render(mf, png)
            check_png(png, faults)
            png = os.path.join(os.environ.get('KESTRA_CGM_PNG_DIR', folder), 'sample-2.png')
            cgm_decode.render(mf, png, 1)
            check_later_png(png, faults)
        failure_runs(program, folder, faults)
        if len(sys.argv) > 2:
            check_page(os.path.abspath(sys.argv[2]), folder, faults)
    for fault in faults:
        print('FAILED: ' + fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
