#!/usr/bin/env python3
"""A reader of Computer Graphics Metafiles in the three encodings (ISO 8632-3
binary, ISO 8632-2 character, ISO 8632-4 clear text), written from the
encodings' description, for the CGM driver's tests.

  cgm_decode.py FILE [PNG]     prints the pictures; draws the first into PNG

Binary framing: every element begins at an even byte with a 16-bit command
header (class in bits 12-15, id in bits 5-11, parameter length in bits
0-4); a length of 31 announces the long form, whose next 16-bit word holds
the length in bits 0-14 and in bit 15 the mark that another partition
follows. A parameter list of odd length is followed by one byte 0. Class 0
id 0 is the NO-OP.

Character framing: an opcode (one byte 20-2F for the primitives of class 4
with ids up to 11, else a byte 30-37 and a second byte), its parameters
(numbers in the basic format, bytes 40-7F; strings between ESC X and
ESC \; colours as four bit-interleaved bytes) and a line feed. A basic
number's bytes carry 5 bits each, the first only 4 besides its sign bit
(10), and every byte but the last the mark 20; reals are such a mantissa
in units of 2^-16 (no exponent: the default exponent is -16).

Clear-text framing: one line with a blank and the element's name, its
parameters on lines indented by four blanks (integers, reals with a
decimal point, points "(x,y)", colours "r,g,b", strings in double quotes,
keywords for enumerated values) and a line " ;"; the defaults replacement
is opened by " BegMF_Defaults ;" and closed by " EndMF_Defaults" and " ;".

The reader checks the framing and the BEGIN/END METAFILE and PICTURE
structure, that every element is one it knows and that every parameter
list is used up exactly, and decodes the pictures: their primitives with the
attributes in force and the colour table. It is strict about what a
picture holds: every picture begins with the metafile's defaults, so a
colour index or pattern that the picture uses must be defined by the
defaults or earlier in the same picture, and a pattern fill needs a
PATTERN SIZE of that picture. Binary precisions are taken from the
descriptor (integers 8-32 bits, reals fixed point 32/64 or floating point
32/64, colours 8/16 bits, colour indices 8-32 bits).
"""
import copy
import math
import re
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
    def __init__(self, cls, ident, params, offset, partitions=1, long_form=False, inner=None):
        self.cls, self.id, self.params, self.offset = cls, ident, params, offset
        self.partitions, self.long_form = partitions, long_form
        self.inner = inner  # the elements of a defaults replacement (character and clear text)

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

    def scale_factor(self):
        # The metric scaling factor is a 32-bit floating-point number whatever
        # the real precision.
        return struct.unpack('>f', self.take(4))[0]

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


# ---- Character encoding ------------------------------------------------------

ESC = 0x1B
LINE_FEED = 0x0A


def character_opcode(data, pos):
    """Class, id and the opcode's length at POS; the defaults replacement's
    end is id -12."""
    first = data[pos]
    if 0x20 <= first <= 0x2F:
        return 4, first - 31, 1
    if not 0x30 <= first <= 0x36 or pos + 1 >= len(data):
        raise CgmError('byte %02X at %d is no opcode' % (first, pos))
    second = data[pos + 1]
    if not 0x20 <= second <= 0x3F:
        raise CgmError('opcode %02X %02X at %d' % (first, second, pos))
    cls = first - 0x30
    if cls == 1:
        if second == 0x2B:
            return 1, 12, 2
        if second == 0x2C:
            return 1, -12, 2
        return 1, (second - 31 if second < 0x2B else second - 32), 2
    if cls == 4:
        return 4, second - 20, 2
    if cls == 5 and second <= 0x27:
        return 5, second - 31, 2
    if cls == 5 and 0x30 <= second <= 0x3B:
        return 5, second - 39, 2
    if cls == 6 and second <= 0x2C:
        return 5, second - 11, 2
    if cls == 6 and second >= 0x30:
        return 5, second - 14, 2
    if cls in (5, 6):
        raise CgmError('opcode %02X %02X at %d' % (first, second, pos))
    return cls, second - 31, 2


def character_elements(data):
    """The elements of a character-encoded metafile, framing checked."""
    out = []
    defaults = None
    pos = 0
    while pos < len(data):
        start = pos
        cls, ident, n = character_opcode(data, pos)
        pos += n
        if (cls, ident) == (1, 12):
            if defaults is not None:
                raise CgmError('defaults replacement opened twice at %d' % start)
            defaults = Element(1, 12, b'', start, inner=[])
            continue
        # The parameters run to the line feed; strings may hold any byte but ESC.
        end = pos
        while end < len(data) and data[end] != LINE_FEED:
            if data[end] == ESC and end + 1 < len(data) and data[end + 1] == 0x58:
                close = data.find(b'\x1b\x5c', end + 2)
                if close < 0:
                    raise CgmError('string at %d not ended' % end)
                end = close + 2
            elif data[end] == ESC and data[end + 1:end + 2] == b'\x5c' and (cls, ident) == (0, 1) and end == pos:
                end += 2  # the string terminator right after BEGIN METAFILE's opcode
            elif 0x40 <= data[end] <= 0x7F:
                end += 1
            else:
                raise CgmError('element at %d: byte %02X among its parameters' % (start, data[end]))
        if end >= len(data):
            raise CgmError('element at %d not ended by a line feed' % start)
        params = data[pos:end]
        pos = end + 1
        if (cls, ident) == (1, -12):
            if defaults is None or params:
                raise CgmError('defaults replacement closed at %d without being opened' % start)
            out.append(defaults)
            defaults = None
            continue
        if (cls, ident) not in NAMES:
            raise CgmError('unknown element class %d id %d at %d' % (cls, ident, start))
        e = Element(cls, ident, params, start)
        (defaults.inner if defaults is not None else out).append(e)
    if defaults is not None:
        raise CgmError('defaults replacement not closed')
    return out


class CharacterReader:
    """Parameters of one character-encoded element."""

    def __init__(self, element):
        self.e, self.p, self.at = element, element.params, 0
        if (element.cls, element.id) == (0, 1) and self.p[:2] == b'\x1b\x5c':
            self.at = 2

    def fail(self, what):
        raise CgmError('%s at %d: %s' % (self.e.name, self.e.offset, what))

    def basic(self, most_groups):
        """A number in the basic format: its magnitude and sign."""
        groups = []
        negative = False
        while True:
            if self.at >= len(self.p) or not 0x40 <= self.p[self.at] <= 0x7F:
                self.fail('a number ends early')
            byte = self.p[self.at]
            self.at += 1
            if not groups:
                negative = bool(byte & 0x10)
            groups.append(byte & (0x0F if not groups else 0x1F))
            if not byte & 0x20:
                break
        if len(groups) > most_groups:
            self.fail('a number of %d bytes' % len(groups))
        magnitude = 0
        for g in groups:
            magnitude = magnitude * 32 + g
        return magnitude, negative

    def integer(self):
        magnitude, negative = self.basic(4)
        return -magnitude if negative else magnitude

    index = enum = integer

    def colour_index(self, bits=None):
        return self.integer()

    def real(self, which='real'):
        magnitude, negative = self.basic(8)
        value = magnitude / 65536.0
        return -value if negative else value

    vdc = real
    scale_factor = real

    def point(self):
        return (self.vdc(), self.vdc())

    def colour(self):
        if self.at + 4 > len(self.p):
            self.fail('a colour ends early')
        rgb = [0, 0, 0]
        for k in range(4):
            byte = self.p[self.at + k]
            if not 0x40 <= byte <= 0x7F:
                self.fail('colour byte %02X' % byte)
            for bit, component in ((5, 0), (4, 1), (3, 2), (2, 0), (1, 1), (0, 2)):
                rgb[component] = rgb[component] * 2 + (byte >> bit & 1)
        self.at += 4
        return tuple(rgb)

    def string(self):
        if self.p[self.at:self.at + 2] != b'\x1b\x58':
            self.fail('no string at parameter byte %d' % self.at)
        close = self.p.find(b'\x1b\x5c', self.at + 2)
        text = self.p[self.at + 2:close].decode('latin-1')
        self.at = close + 2
        return text

    def numbers(self):
        values = []
        while self.left():
            values.append(self.integer())
        return tuple(values)

    def left(self):
        return len(self.p) - self.at

    def done(self):
        if self.at != len(self.p):
            self.fail('%d parameter bytes left over' % (len(self.p) - self.at))


# ---- Clear text ----------------------------------------------------------------

CLEAR_TEXT_NAMES = {
    'Beg_MF': (0, 1), 'End_MF': (0, 2), 'BegPic': (0, 3), 'BegPicBody': (0, 4), 'EndPic': (0, 5),
    'MF_Version': (1, 1), 'MF_Desc': (1, 2), 'VDC_Type': (1, 3), 'INTEGER_Prec': (1, 4), 'REAL_Prec': (1, 5),
    'INDEX_Prec': (1, 6), 'ColrPrec': (1, 7), 'ColrIndexPrec': (1, 8), 'MaxColrIndex': (1, 9),
    'ColrValueExt': (1, 10), 'MF_ElemList': (1, 11), 'CharSetList': (1, 14),
    'ScaleMode': (2, 1), 'MarkerSizeMode': (2, 4), 'VDC_Ext': (2, 6), 'BackColr': (2, 7),
    'VDC_RealPrec': (3, 2),
    'Line': (4, 1), 'Marker': (4, 3), 'Text': (4, 4), 'Polygon': (4, 7), 'CellArray': (4, 9), 'Circle': (4, 12),
    'ArcCtr': (4, 15),
    'LineType': (5, 2), 'LineWidth': (5, 3), 'LineColr': (5, 4), 'MarkerType': (5, 6), 'MarkerSize': (5, 7),
    'MarkerColr': (5, 8), 'TextFontIndex': (5, 10), 'TextPrec': (5, 11), 'CharExpan': (5, 12),
    'CharSpace': (5, 13), 'TextColr': (5, 14), 'CharHeight': (5, 15), 'CharOri': (5, 16),
    'CharSetIndex': (5, 19), 'IntStyle': (5, 22), 'FillColr': (5, 23), 'HatchIndex': (5, 24),
    'PatIndex': (5, 25), 'PatTable': (5, 32), 'PatSize': (5, 33), 'ColrTable': (5, 34),
}

# Enumerated values by their keywords.
KEYWORDS = {'INTEGER': 0, 'REAL': 1, 'ABSTRACT': 0, 'METRIC': 1, 'ABSOLUTE': 0, 'SCALED': 1, 'STRING': 0,
            'CHAR': 1, 'STROKE': 2, 'NOTFINAL': 0, 'FINAL': 1, 'HOLLOW': 0, 'SOLID': 1, 'PAT': 2, 'HATCH': 3,
            'EMPTY': 4, 'STD94': 0}

INDENT = '    '


def clear_text_elements(text):
    """The elements of a clear-text metafile, one line per name, parameter
    and terminator."""
    lines = text.split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    out = []
    defaults = None
    k = 0
    while k < len(lines):
        line, start = lines[k], k + 1
        k += 1
        if line == ' BegMF_Defaults ;':
            if defaults is not None:
                raise CgmError('line %d: defaults replacement opened twice' % start)
            defaults = Element(1, 12, [], start, inner=[])
            continue
        if line == ' EndMF_Defaults':
            if defaults is None or k >= len(lines) or lines[k] != ' ;':
                raise CgmError('line %d: defaults replacement not opened or not ended' % start)
            k += 1
            out.append(defaults)
            defaults = None
            continue
        if not line.startswith(' ') or line.startswith('  ') or line[1:] not in CLEAR_TEXT_NAMES:
            raise CgmError('line %d: %r is no element name' % (start, line))
        params = []
        while k < len(lines) and lines[k] != ' ;':
            if not lines[k].startswith(INDENT):
                raise CgmError('line %d: %r is neither a parameter nor a terminator' % (k + 1, lines[k]))
            params.append(lines[k][len(INDENT):])
            k += 1
        if k >= len(lines):
            raise CgmError('line %d: %s not ended' % (start, line[1:]))
        k += 1
        cls, ident = CLEAR_TEXT_NAMES[line[1:]]
        (defaults.inner if defaults is not None else out).append(Element(cls, ident, params, start))
    if defaults is not None:
        raise CgmError('defaults replacement not closed')
    return out


def clear_text_tokens(element):
    tokens = []
    for line in element.params:
        body = line.strip()
        if body.startswith('"'):
            if len(body) < 2 or not body.endswith('"'):
                raise CgmError('line %d: string %r' % (element.offset, line))
            tokens.append(('string', body[1:-1]))
        elif body.startswith('('):
            if not body.endswith(')') or body.count(',') != 1:
                raise CgmError('line %d: point %r' % (element.offset, line))
            x, y = body[1:-1].split(',')
            tokens.append(('point', (clear_text_real(x, element), clear_text_real(y, element))))
        elif ',' in body:
            parts = body.split(',')
            if len(parts) != 3 or not all(re.fullmatch(r' *\d{1,3}', q) for q in parts):
                raise CgmError('line %d: colour %r' % (element.offset, line))
            tokens.append(('colour', tuple(int(q) for q in parts)))
        else:
            for word in body.split():
                if re.fullmatch(r'-?\d+', word):
                    tokens.append(('integer', int(word)))
                elif re.fullmatch(r'[A-Z0-9]+', word) and word in KEYWORDS:
                    tokens.append(('keyword', word))
                else:
                    tokens.append(('real', clear_text_real(word, element)))
    return tokens


def clear_text_real(field, element):
    """A real of the general edit: a decimal point always, an exponent as
    E and two signed digits."""
    field = field.strip()
    if not re.fullmatch(r'-?\d*\.\d*(E[-+]\d\d)?', field) or field in ('.', '-.'):
        raise CgmError('line %d: real %r' % (element.offset, field))
    return float(field)


class ClearTextReader:
    """Parameters of one clear-text element."""

    def __init__(self, element):
        self.e, self.tokens, self.at = element, clear_text_tokens(element), 0

    def take(self, kind):
        if self.at >= len(self.tokens):
            raise CgmError('%s at line %d: parameters end early' % (self.e.name, self.e.offset))
        token = self.tokens[self.at]
        if token[0] != kind:
            raise CgmError('%s at line %d: %s where %s belongs' % (self.e.name, self.e.offset, token, kind))
        self.at += 1
        return token[1]

    def integer(self):
        return self.take('integer')

    index = colour_index_plain = integer

    def colour_index(self, bits=None):
        return self.integer()

    def enum(self):
        return KEYWORDS[self.take('keyword')]

    def real(self, which='real'):
        return self.take('real')

    vdc = real
    scale_factor = real

    def point(self):
        return self.take('point')

    def colour(self):
        return self.take('colour')

    def string(self):
        return self.take('string')

    def numbers(self):
        values = []
        while self.left():
            kind = self.tokens[self.at][0]
            values.append(self.take(kind if kind in ('integer', 'real') else 'integer'))
        return tuple(values)

    def left(self):
        return len(self.tokens) - self.at

    def done(self):
        if self.at != len(self.tokens):
            raise CgmError('%s at line %d: %d parameters left over' % (self.e.name, self.e.offset,
                                                                     len(self.tokens) - self.at))


def encoding_of(data):
    """'binary', 'character' or 'clear text', from the metafile's beginning."""
    if data[:2] == b'\x30\x20':
        return 'character'
    if data[:7] == b' Beg_MF':
        return 'clear text'
    return 'binary'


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
        self.encoding = 'binary'


def decode(data):
    """The metafile in DATA (bytes, in any of the three encodings):
    descriptor, defaults and pictures."""
    mf = Metafile()
    mf.encoding = encoding = encoding_of(data)
    if encoding == 'character':
        mf.elements = character_elements(data)
    elif encoding == 'clear text':
        mf.elements = clear_text_elements(data.decode('latin-1').replace('\r\n', '\n'))
    else:
        mf.elements = elements(data)
    binary = encoding == 'binary'
    prec = dict(DEFAULT_PRECISIONS)
    state = 'start'  # start, descriptor, picture, body, end
    attrs = None
    picture = None

    def reader(e):
        if encoding == 'character':
            return CharacterReader(e)
        if encoding == 'clear text':
            return ClearTextReader(e)
        return Reader(e, prec)

    def fail(e, what):
        raise CgmError('%s at %d: %s' % (e.name, e.offset, what))

    def defined_colour(e, index):
        if index not in attrs['colours']:
            fail(e, 'colour index %d is not defined in %s' % (index, picture['name']))
        return index

    def zero(e, r, what):
        if r.integer() != 0:
            fail(e, 'the %s is not 0' % what)

    for e in mf.elements:
        key = (e.cls, e.id)
        if key == (0, 0):
            continue
        r = reader(e) if key != (1, 12) else None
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
            for sub in (elements(e.params) if binary else e.inner):
                if (sub.cls, sub.id) == (0, 0):
                    continue
                if sub.cls in (0, 1, 4):
                    fail(e, 'holds %s' % sub.name)
                sub_reader = reader(sub)
                if (sub.cls, sub.id) == (5, 34) and encoding == 'character':
                    start = sub_reader.colour_index()
                    zero(sub, sub_reader, 'colour table\'s second integer')
                    k = 0
                    while sub_reader.left():
                        mf.defaults['colours'][start + k] = sub_reader.colour()
                        k += 1
                    sub_reader.done()
                    continue
                if (sub.cls, sub.id) == (3, 2) and not binary:
                    mf.descriptor.setdefault('precisions', {})['vdc real'] = sub_reader.numbers()
                    sub_reader.done()
                    continue
                apply_attribute(sub, sub_reader, mf.defaults, prec, mf.descriptor)
            continue
        if e.cls == 1:
            if state != 'descriptor':
                fail(e, 'descriptor element after the first picture')
            precisions = mf.descriptor.setdefault('precisions', {})
            names = {(1, 4): 'integer', (1, 5): 'real', (1, 6): 'index', (1, 7): 'colour', (1, 8): 'colour index'}
            if key == (1, 1):
                mf.descriptor['version'] = r.integer()
            elif key == (1, 2):
                mf.descriptor['description'] = r.string()
            elif key == (1, 3):
                prec['vdc type'] = r.enum()
            elif key in names and not binary:
                precisions[names[key]] = r.numbers()
            elif key == (1, 5):
                prec['real'] = precisions['real'] = (r.enum(), r.integer(), r.integer())
            elif key in names:
                prec[names[key]] = r.integer()
                precisions[names[key]] = (prec[names[key]],)
            elif key == (1, 9):
                mf.descriptor['maximum colour index'] = r.colour_index()
            elif key == (1, 10):
                mf.descriptor['colour value extent'] = (r.colour(), r.colour())
            elif key == (1, 11):
                if binary:
                    n = r.integer()
                    mf.descriptor['element list'] = [(r.index(), r.index()) for _ in range(n)]
                else:
                    mf.descriptor['element list'] = r.string()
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
            # Every picture begins with the defaults: colours and patterns of
            # an earlier picture are gone.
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
                picture['scaling'] = (mode, r.scale_factor())
            elif key == (2, 7):
                picture['background'] = r.colour()
            else:
                apply_attribute(e, r, attrs, prec, picture)
            r.done()
            continue
        if state != 'body':
            fail(e, 'outside a picture body')
        picture['elements'].append(e.name)
        if e.cls == 5:
            if key == (5, 34):
                start = r.colour_index()
                if encoding == 'character':
                    zero(e, r, 'colour table\'s second integer')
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
                if encoding == 'character':
                    zero(e, r, 'pattern table\'s integer after the precision')
                cells = [defined_colour(e, r.colour_index(local or None)) for _ in range(nx * ny)]
                picture['pattern tables'].setdefault(index, []).append((nx, ny, cells))
                attrs['patterns'][index] = (nx, ny, cells)
            else:
                apply_attribute(e, r, attrs, prec, picture)
            r.done()
            continue
        prim = {'kind': e.name}
        if key in ((4, 1), (4, 3), (4, 7)):
            if binary and prec['vdc type'] == 1 and r.left() % 8:
                fail(e, 'a point list of %d bytes' % r.left())
            points = []
            while r.left():
                points.append(r.point())
            prim['points'] = points
            if key == (4, 1):
                if len(points) < 2:
                    fail(e, 'fewer than 2 points')
                prim.update(colour=defined_colour(e, attrs['line colour']), type=attrs['line type'],
                            width=attrs['line width'])
            elif key == (4, 3):
                prim.update(colour=defined_colour(e, attrs['marker colour']), type=attrs['marker type'],
                            size=attrs['marker size'])
            else:
                style = attrs['interior style']
                prim.update(style=style, colour=attrs['fill colour'], hatch=attrs['hatch index'],
                            pattern=attrs['pattern index'], pattern_size=attrs['pattern size'])
                if style == 2:
                    if attrs['pattern index'] not in attrs['patterns']:
                        fail(e, 'pattern %d is not defined in %s' % (attrs['pattern index'], picture['name']))
                    if attrs['pattern size'] is None:
                        fail(e, 'a pattern fill without a PATTERN SIZE in %s' % picture['name'])
                    prim['pattern_cells'] = attrs['patterns'][attrs['pattern index']]
                elif style != 4:
                    defined_colour(e, attrs['fill colour'])
        elif key == (4, 4):
            prim['point'] = r.point()
            prim['final'] = r.enum()
            prim['text'] = r.string()
            prim.update(colour=defined_colour(e, attrs['text colour']), height=attrs['height'],
                        orientation=attrs['orientation'], expansion=attrs['expansion'], spacing=attrs['spacing'],
                        font=attrs['text font'], character_set=attrs['character set'])
        elif key == (4, 9):
            prim['corners'] = (r.point(), r.point(), r.point())
            nx, ny, local = r.integer(), r.integer(), r.integer()
            if binary:
                mode = r.enum()
                if mode != 1:
                    fail(e, 'cell representation %d' % mode)
            elif encoding == 'character':
                zero(e, r, 'cell array\'s integer after the precision')
            prim['nx'], prim['ny'] = nx, ny
            prim['cells'] = [defined_colour(e, r.colour_index(local or None)) for _ in range(nx * ny)]
        elif key == (4, 12):
            prim['centre'] = r.point()
            prim['radius'] = r.vdc()
            prim.update(style=attrs['interior style'], colour=defined_colour(e, attrs['fill colour']))
        elif key == (4, 15):
            prim['centre'] = r.point()
            prim['start'] = r.point()
            prim['end'] = r.point()
            prim['radius'] = r.vdc()
            prim.update(colour=defined_colour(e, attrs['line colour']), type=attrs['line type'],
                        width=attrs['line width'])
        else:
            fail(e, 'not a primitive this reader knows')
        r.done()
        prim['colours'] = dict(attrs['colours'])
        picture['primitives'].append(prim)
    if state != 'end':
        raise CgmError('the metafile does not end with END METAFILE')
    return mf


def apply_attribute(e, r, attrs, prec, target):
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
                nx, ny, cells = prim['pattern_cells']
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
    print('%s metafile %r, %d pictures' % (mf.encoding, mf.name, len(mf.pictures)))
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
