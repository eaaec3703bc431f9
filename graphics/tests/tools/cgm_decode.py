#!/usr/bin/env python3
"""A reader of binary Computer Graphics Metafiles (ISO 8632-3), written from
the encoding's description, for the CGM driver's tests.

  cgm_decode.py FILE [PNG]     prints the pictures; draws them into PNG

Framing: every element begins at an even byte with a 16-bit command header
(class in bits 12-15, id in bits 5-11, parameter length in bits 0-4); a
length of 31 announces the long form, whose next 16-bit word holds the
length in bits 0-14 and in bit 15 the mark that another partition follows.
A parameter list of odd length is followed by one byte 0. Class 0 id 0 is
the NO-OP.

The reader checks the framing (lengths, padding, partitions, the
BEGIN/END METAFILE and PICTURE structure, that every element is one it
knows and that every parameter list is used up exactly) and decodes the
pictures: their primitives with the attributes in force and the colour
table. Precisions are taken from the descriptor (integers 8-32 bits, reals
fixed point 32/64 or floating point 32/64, colours 8/16 bits, colour
indices 8-32 bits).
"""
import copy
import math
import struct
import sys


class CgmError(Exception):
    pass


NAMES = {
    (0, 0): 'NO-OP', (0, 1): 'BEGIN METAFILE', (0, 2): 'END METAFILE', (0, 3): 'BEGIN PICTURE',
    (0, 4): 'BEGIN PICTURE BODY', (0, 5): 'END PICTURE',
    (1, 1): 'METAFILE VERSION', (1, 2): 'METAFILE DESCRIPTION', (1, 3): 'VDC TYPE',
    (1, 4): 'INTEGER PRECISION', (1, 5): 'REAL PRECISION', (1, 6): 'INDEX PRECISION',
    (1, 7): 'COLOUR PRECISION', (1, 8): 'COLOUR INDEX PRECISION', (1, 9): 'MAXIMUM COLOUR INDEX',
    (1, 10): 'COLOUR VALUE EXTENT', (1, 11): 'METAFILE ELEMENT LIST', (1, 12): 'METAFILE DEFAULTS REPLACEMENT',
    (1, 14): 'CHARACTER SET LIST',
    (2, 1): 'SCALING MODE', (2, 4): 'MARKER SIZE SPECIFICATION MODE', (2, 6): 'VDC EXTENT',
    (2, 7): 'BACKGROUND COLOUR',
    (3, 2): 'VDC REAL PRECISION',
    (4, 1): 'POLYLINE', (4, 3): 'POLYMARKER', (4, 4): 'TEXT', (4, 7): 'POLYGON', (4, 9): 'CELL ARRAY',
    (4, 12): 'CIRCLE', (4, 15): 'CIRCULAR ARC CENTRE',
    (5, 2): 'LINE TYPE', (5, 3): 'LINE WIDTH', (5, 4): 'LINE COLOUR', (5, 6): 'MARKER TYPE',
    (5, 7): 'MARKER SIZE', (5, 8): 'MARKER COLOUR', (5, 10): 'TEXT FONT INDEX', (5, 11): 'TEXT PRECISION',
    (5, 12): 'CHARACTER EXPANSION FACTOR', (5, 13): 'CHARACTER SPACING', (5, 14): 'TEXT COLOUR',
    (5, 15): 'CHARACTER HEIGHT', (5, 16): 'CHARACTER ORIENTATION', (5, 19): 'CHARACTER SET INDEX',
    (5, 22): 'INTERIOR STYLE', (5, 23): 'FILL COLOUR', (5, 24): 'HATCH INDEX', (5, 25): 'PATTERN INDEX',
    (5, 32): 'PATTERN TABLE', (5, 33): 'PATTERN SIZE', (5, 34): 'COLOUR TABLE',
}


class Element:
    def __init__(self, cls, ident, params, offset, partitions, long_form):
        self.cls, self.id, self.params, self.offset = cls, ident, params, offset
        self.partitions, self.long_form = partitions, long_form

    @property
    def name(self):
        return NAMES.get((self.cls, self.id), 'class %d id %d' % (self.cls, self.id))


def elements(data):
    """The elements of DATA in order, framing checked."""
    out = []
    pos = 0
    while pos < len(data):
        if pos % 2:
            raise CgmError('element at odd offset %d' % pos)
        if pos + 2 > len(data):
            raise CgmError('header cut short at %d' % pos)
        start = pos
        (head,) = struct.unpack_from('>H', data, pos)
        pos += 2
        cls, ident, length = head >> 12, (head >> 5) & 127, head & 31
        params = b''
        partitions = 1
        long_form = length == 31
        if not long_form:
            params = data[pos:pos + length]
            if len(params) != length:
                raise CgmError('%s at %d: parameters cut short' % (NAMES.get((cls, ident)), start))
            pos += length
            if length % 2:
                if pos >= len(data) or data[pos] != 0:
                    raise CgmError('%s at %d: odd parameter list not padded with 0' % (NAMES.get((cls, ident)), start))
                pos += 1
        else:
            partitions = 0
            more = True
            while more:
                if pos + 2 > len(data):
                    raise CgmError('long-form length cut short at %d' % pos)
                (word,) = struct.unpack_from('>H', data, pos)
                pos += 2
                more = bool(word & 0x8000)
                n = word & 0x7FFF
                chunk = data[pos:pos + n]
                if len(chunk) != n:
                    raise CgmError('%s at %d: partition of %d bytes cut short' % (NAMES.get((cls, ident)), start, n))
                params += chunk
                pos += n
                partitions += 1
                if n % 2:
                    if more:
                        raise CgmError('%s at %d: odd partition before another' % (NAMES.get((cls, ident)), start))
                    if pos >= len(data) or data[pos] != 0:
                        raise CgmError('%s at %d: odd parameter list not padded with 0' %
                                       (NAMES.get((cls, ident)), start))
                    pos += 1
        if (cls, ident) not in NAMES:
            raise CgmError('unknown element class %d id %d at %d' % (cls, ident, start))
        if cls == 0 and ident == 0 and length != 0:
            raise CgmError('NO-OP with parameters at %d' % start)
        out.append(Element(cls, ident, params, start, partitions, long_form))
    return out


class Reader:
    """Parameters of one element, read with the metafile's precisions."""

    def __init__(self, element, prec):
        self.e, self.p, self.at, self.prec = element, element.params, 0, prec

    def take(self, n):
        if self.at + n > len(self.p):
            raise CgmError('%s at %d: parameters end early' % (self.e.name, self.e.offset))
        b = self.p[self.at:self.at + n]
        self.at += n
        return b

    def signed(self, bits):
        return int.from_bytes(self.take(bits // 8), 'big', signed=True)

    def unsigned(self, bits):
        return int.from_bytes(self.take(bits // 8), 'big', signed=False)

    def integer(self):
        return self.signed(self.prec['integer'])

    def index(self):
        return self.signed(self.prec['index'])

    def enum(self):
        return self.signed(16)

    def colour_index(self, bits=None):
        return self.unsigned(bits or self.prec['colour index'])

    def real(self, which='real'):
        form, whole, fraction = self.prec[which]
        if form == 1:  # fixed point
            w = self.signed(whole)
            f = self.unsigned(fraction)
            return w + f / float(1 << fraction)
        if whole + fraction == 32:
            return struct.unpack('>f', self.take(4))[0]
        return struct.unpack('>d', self.take(8))[0]

    def vdc(self):
        if self.prec['vdc type'] == 1:
            return self.real('vdc real')
        return self.signed(self.prec['vdc integer'])

    def point(self):
        return (self.vdc(), self.vdc())

    def colour(self):
        bits = self.prec['colour']
        return tuple(self.unsigned(bits) for _ in range(3))

    def string(self):
        n = self.take(1)[0]
        if n == 255:
            raise CgmError('%s at %d: long string form not written by this driver' % (self.e.name, self.e.offset))
        return self.take(n).decode('latin-1')

    def left(self):
        return len(self.p) - self.at

    def done(self):
        if self.at != len(self.p):
            raise CgmError('%s at %d: %d parameter bytes left over' % (self.e.name, self.e.offset, len(self.p) - self.at))


DEFAULT_PRECISIONS = {'integer': 16, 'index': 16, 'colour': 8, 'colour index': 8, 'real': (1, 16, 16),
                      'vdc real': (1, 16, 16), 'vdc type': 0, 'vdc integer': 16}


def default_attributes():
    return {'line type': 1, 'line width': 1.0, 'line colour': 1, 'marker type': 3, 'marker size': None,
            'marker colour': 1, 'text font': 1, 'text precision': 0, 'expansion': 1.0, 'spacing': 0.0,
            'text colour': 1, 'height': None, 'orientation': (0.0, 1.0, 1.0, 0.0), 'character set': 1,
            'interior style': 0, 'fill colour': 1, 'hatch index': 1, 'pattern index': 1, 'pattern size': None,
            'colours': {0: (255, 255, 255), 1: (0, 0, 0)}, 'patterns': {}}


class Metafile:
    def __init__(self):
        self.name = None
        self.descriptor = {}
        self.defaults = default_attributes()
        self.pictures = []
        self.elements = []


def decode(data):
    """The metafile in DATA: descriptor, defaults and pictures."""
    mf = Metafile()
    mf.elements = elements(data)
    prec = dict(DEFAULT_PRECISIONS)
    state = 'start'  # start, descriptor, picture, body, end
    attrs = None
    picture = None
    pattern_tables = {}

    def fail(e, what):
        raise CgmError('%s at %d: %s' % (e.name, e.offset, what))

    for e in mf.elements:
        key = (e.cls, e.id)
        if key == (0, 0):
            continue
        r = Reader(e, prec)
        if state == 'end':
            fail(e, 'after END METAFILE')
        if state == 'start':
            if key != (0, 1):
                fail(e, 'the metafile does not begin with BEGIN METAFILE')
            mf.name = r.string()
            r.done()
            state = 'descriptor'
            continue
        if key == (0, 1):
            fail(e, 'a second BEGIN METAFILE')
        if key == (1, 12):
            if state != 'descriptor':
                fail(e, 'defaults outside the descriptor')
            inner = elements(e.params)
            for sub in inner:
                if (sub.cls, sub.id) == (0, 0):
                    continue
                if sub.cls in (0, 1, 4):
                    fail(e, 'holds %s' % sub.name)
                apply_attribute(sub, Reader(sub, prec), mf.defaults, prec, mf.descriptor, pattern_tables)
            continue
        if e.cls == 1:
            if state != 'descriptor':
                fail(e, 'descriptor element after the first picture')
            if key == (1, 1):
                mf.descriptor['version'] = r.integer()
            elif key == (1, 2):
                mf.descriptor['description'] = r.string()
            elif key == (1, 3):
                prec['vdc type'] = r.enum()
            elif key == (1, 4):
                prec['integer'] = r.integer()
            elif key == (1, 5):
                prec['real'] = (r.enum(), r.integer(), r.integer())
            elif key == (1, 6):
                prec['index'] = r.integer()
            elif key == (1, 7):
                prec['colour'] = r.integer()
            elif key == (1, 8):
                prec['colour index'] = r.integer()
            elif key == (1, 9):
                mf.descriptor['maximum colour index'] = r.colour_index()
            elif key == (1, 10):
                mf.descriptor['colour value extent'] = (r.colour(), r.colour())
            elif key == (1, 11):
                n = r.integer()
                mf.descriptor['element list'] = [(r.index(), r.index()) for _ in range(n)]
            elif key == (1, 14):
                sets = []
                while r.left():
                    sets.append((r.enum(), r.string()))
                mf.descriptor['character sets'] = sets
            r.done()
            for k in ('integer', 'index', 'colour index'):
                if prec[k] not in (8, 16, 24, 32):
                    fail(e, '%s precision %d' % (k, prec[k]))
            if prec['colour'] not in (8, 16):
                fail(e, 'colour precision %d' % prec['colour'])
            continue
        if key == (0, 3):
            if state not in ('descriptor', 'between'):
                fail(e, 'BEGIN PICTURE inside a picture')
            picture = {'name': r.string(), 'background': mf.defaults['colours'].get(0), 'scaling': None,
                       'primitives': [], 'colour tables': [], 'pattern tables': {}, 'vdc extent': None,
                       'elements': []}
            picture['vdc extent'] = mf.descriptor.get('vdc extent')
            r.done()
            attrs = copy.deepcopy(mf.defaults)
            mf.pictures.append(picture)
            state = 'picture'
            continue
        if key == (0, 4):
            if state != 'picture':
                fail(e, 'BEGIN PICTURE BODY outside a picture descriptor')
            r.done()
            state = 'body'
            continue
        if key == (0, 5):
            if state != 'body':
                fail(e, 'END PICTURE outside a picture body')
            r.done()
            state = 'between'
            continue
        if key == (0, 2):
            if state not in ('descriptor', 'between'):
                fail(e, 'END METAFILE inside a picture')
            r.done()
            state = 'end'
            continue
        if e.cls == 2:
            if state != 'picture':
                fail(e, 'picture descriptor element outside a picture descriptor')
            if key == (2, 1):
                mode = r.enum()
                factor = struct.unpack('>f', r.take(4))[0]
                picture['scaling'] = (mode, factor)
            elif key == (2, 7):
                picture['background'] = r.colour()
            else:
                apply_attribute(e, r, attrs, prec, picture, pattern_tables)
            r.done()
            continue
        if state != 'body':
            fail(e, 'outside a picture body')
        picture['elements'].append(e.name)
        if e.cls == 5:
            if key == (5, 34):
                start = r.colour_index()
                colours = []
                while r.left():
                    colours.append(r.colour())
                picture['colour tables'].append((start, colours))
                for k, c in enumerate(colours):
                    attrs['colours'][start + k] = c
            elif key == (5, 32):
                index = r.index()
                nx, ny = r.integer(), r.integer()
                local = r.integer()
                cells = [r.colour_index(local or None) for _ in range(nx * ny)]
                picture['pattern tables'].setdefault(index, []).append((nx, ny, cells))
                attrs['patterns'][index] = (nx, ny, cells)
            else:
                apply_attribute(e, r, attrs, prec, picture, pattern_tables)
            r.done()
            continue
        prim = {'kind': e.name}
        if key in ((4, 1), (4, 3), (4, 7)):
            if r.left() % 8 if prec['vdc type'] == 1 else False:
                fail(e, 'a point list of %d bytes' % r.left())
            points = []
            while r.left():
                points.append(r.point())
            prim['points'] = points
            if key == (4, 1):
                if len(points) < 2:
                    fail(e, 'fewer than 2 points')
                prim.update(colour=attrs['line colour'], type=attrs['line type'], width=attrs['line width'])
            elif key == (4, 3):
                prim.update(colour=attrs['marker colour'], type=attrs['marker type'], size=attrs['marker size'])
            else:
                prim.update(style=attrs['interior style'], colour=attrs['fill colour'],
                            hatch=attrs['hatch index'], pattern=attrs['pattern index'],
                            pattern_size=attrs['pattern size'])
        elif key == (4, 4):
            prim['point'] = r.point()
            prim['final'] = r.enum()
            prim['text'] = r.string()
            prim.update(colour=attrs['text colour'], height=attrs['height'], orientation=attrs['orientation'],
                        expansion=attrs['expansion'], spacing=attrs['spacing'], font=attrs['text font'],
                        character_set=attrs['character set'])
        elif key == (4, 9):
            prim['corners'] = (r.point(), r.point(), r.point())
            nx, ny, local = r.integer(), r.integer(), r.integer()
            mode = r.enum()
            if mode != 1:
                fail(e, 'cell representation %d' % mode)
            prim['nx'], prim['ny'] = nx, ny
            prim['cells'] = [r.colour_index(local or None) for _ in range(nx * ny)]
        elif key == (4, 12):
            prim['centre'] = r.point()
            prim['radius'] = r.vdc()
            prim.update(style=attrs['interior style'], colour=attrs['fill colour'])
        elif key == (4, 15):
            prim['centre'] = r.point()
            prim['start'] = r.point()
            prim['end'] = r.point()
            prim['radius'] = r.vdc()
            prim.update(colour=attrs['line colour'], type=attrs['line type'], width=attrs['line width'])
        else:
            fail(e, 'not a primitive this reader knows')
        r.done()
        prim['colours'] = dict(attrs['colours'])
        picture['primitives'].append(prim)
    if state != 'end':
        raise CgmError('the metafile does not end with END METAFILE')
    return mf


def apply_attribute(e, r, attrs, prec, target, pattern_tables):
    key = (e.cls, e.id)
    if key == (3, 2):
        prec['vdc real'] = (r.enum(), r.integer(), r.integer())
    elif key == (2, 4):
        attrs['marker size mode'] = r.enum()
    elif key == (2, 6):
        target['vdc extent'] = (r.point(), r.point())
    elif key == (5, 2):
        attrs['line type'] = r.index()
    elif key == (5, 3):
        attrs['line width'] = r.real()
    elif key == (5, 4):
        attrs['line colour'] = r.colour_index()
    elif key == (5, 6):
        attrs['marker type'] = r.index()
    elif key == (5, 7):
        attrs['marker size'] = r.vdc()
    elif key == (5, 8):
        attrs['marker colour'] = r.colour_index()
    elif key == (5, 10):
        attrs['text font'] = r.index()
    elif key == (5, 11):
        attrs['text precision'] = r.enum()
    elif key == (5, 12):
        attrs['expansion'] = r.real()
    elif key == (5, 13):
        attrs['spacing'] = r.real()
    elif key == (5, 14):
        attrs['text colour'] = r.colour_index()
    elif key == (5, 15):
        attrs['height'] = r.vdc()
    elif key == (5, 16):
        attrs['orientation'] = (r.vdc(), r.vdc(), r.vdc(), r.vdc())
    elif key == (5, 19):
        attrs['character set'] = r.index()
    elif key == (5, 22):
        attrs['interior style'] = r.enum()
    elif key == (5, 23):
        attrs['fill colour'] = r.colour_index()
    elif key == (5, 24):
        attrs['hatch index'] = r.index()
    elif key == (5, 25):
        attrs['pattern index'] = r.index()
    elif key == (5, 33):
        attrs['pattern size'] = (r.vdc(), r.vdc(), r.vdc(), r.vdc())
    elif key == (5, 34):
        start = r.colour_index()
        k = 0
        while r.left():
            attrs['colours'][start + k] = r.colour()
            k += 1
    else:
        raise CgmError('%s at %d: not an attribute this reader knows' % (e.name, e.offset))
    r.done()


def render(mf, png, picture_index=0, pixels=800):
    """Draws one decoded picture into PNG with matplotlib."""
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    from matplotlib.patches import Arc, Circle, Polygon, Rectangle

    pic = mf.pictures[picture_index]
    (x0, y0), (x1, y1) = pic['vdc extent'] or ((0.0, 0.0), (1.0, 1.0))
    width, height = x1 - x0, y1 - y0
    fig = plt.figure(figsize=(pixels / 100.0, pixels / 100.0 * height / width), dpi=100)
    ax = fig.add_axes((0, 0, 1, 1))
    ax.set_xlim(x0, x1)
    ax.set_ylim(y0, y1)
    ax.set_aspect('equal')
    ax.axis('off')
    bg = pic['background'] or (255, 255, 255)
    fig.patch.set_facecolor([c / 255.0 for c in bg])
    points_per_vdc = pixels * 0.72 / width

    def rgb(prim, index):
        c = prim['colours'].get(index, (0, 0, 0))
        return [v / 255.0 for v in c]

    dashes = {1: '-', 2: '--', 3: ':', 4: '-.', 5: (0, (6, 2, 1, 2, 1, 2))}
    for prim in pic['primitives']:
        kind = prim['kind']
        if kind == 'POLYLINE':
            xs, ys = zip(*prim['points'])
            if len(set(prim['points'])) == 1:
                ax.plot(xs[:1], ys[:1], 's', color=rgb(prim, prim['colour']), markersize=1.5)
            else:
                ax.plot(xs, ys, linestyle=dashes.get(prim['type'], '-'), color=rgb(prim, prim['colour']),
                        linewidth=max(prim['width'], 0.3))
        elif kind == 'POLYMARKER':
            symbols = {1: '.', 2: '+', 3: '*', 4: 'o', 5: 'x'}
            for (x, y) in prim['points']:
                ax.plot([x], [y], symbols.get(prim['type'], 'D'), color=rgb(prim, prim['colour']),
                        markersize=max((prim['size'] or 0.3) * points_per_vdc, 2), fillstyle='none')
        elif kind == 'POLYGON':
            style = prim['style']
            if style == 1:
                face = rgb(prim, prim['colour'])
            elif style == 2:
                nx, ny, cells = pic['pattern tables'].get(prim['pattern'], [(1, 1, [prim['colour']])])[0]
                face = [sum(rgb(prim, c)[k] for c in cells) / len(cells) for k in range(3)]
            else:
                face = 'none'
            ax.add_patch(Polygon(prim['points'], closed=True, facecolor=face,
                                 edgecolor=rgb(prim, prim['colour']) if style != 2 else face, linewidth=0.5))
        elif kind == 'TEXT':
            ux, uy, bx, by = prim['orientation']
            h = prim['height'] or 0.3
            ax.text(prim['point'][0], prim['point'][1], prim['text'], color=rgb(prim, prim['colour']),
                    fontsize=h * points_per_vdc, rotation=math.degrees(math.atan2(by, bx)),
                    rotation_mode='anchor', ha='left', va='baseline', family='DejaVu Sans')
        elif kind == 'CIRCLE':
            filled = prim['style'] == 1
            ax.add_patch(Circle(prim['centre'], prim['radius'], fill=filled, color=rgb(prim, prim['colour'])))
        elif kind == 'CIRCULAR ARC CENTRE':
            a0 = math.degrees(math.atan2(prim['start'][1], prim['start'][0]))
            a1 = math.degrees(math.atan2(prim['end'][1], prim['end'][0]))
            d = 2 * prim['radius']
            ax.add_patch(Arc(prim['centre'], d, d, theta1=a0, theta2=a1, color=rgb(prim, prim['colour'])))
        elif kind == 'CELL ARRAY':
            p, q, _ = prim['corners']
            cw = (q[0] - p[0]) / prim['nx']
            for k, c in enumerate(prim['cells']):
                ax.add_patch(Rectangle((p[0] + k * cw, min(p[1], q[1])), cw, abs(q[1] - p[1]),
                                       color=rgb(prim, c)))
    fig.savefig(png, dpi=100, facecolor=fig.get_facecolor())
    plt.close(fig)


def main():
    with open(sys.argv[1], 'rb') as f:
        mf = decode(f.read())
    print('metafile %r, %d pictures' % (mf.name, len(mf.pictures)))
    for key, value in mf.descriptor.items():
        print('  %s: %r' % (key, value))
    for pic in mf.pictures:
        print('picture %r: %d primitives' % (pic['name'], len(pic['primitives'])))
        for prim in pic['primitives']:
            shown = {k: v for k, v in prim.items() if k != 'colours'}
            print('   ', shown)
    if len(sys.argv) > 2:
        render(mf, sys.argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main())
