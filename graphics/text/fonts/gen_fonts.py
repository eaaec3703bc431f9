#!/usr/bin/python3
"""Generates the stroke-font tables of the graphics package from the Hershey
fonts (public domain; Debian's hershey-fonts-data, /usr/share/hershey-fonts).

Font 0 (byte-coded strokes on the coarse grid): Hershey simplex roman
(rowmans), cut down to at most 20 points a glyph and rounded to the grid.
Fonts 1..7 (16-bit stroke words on the 64 grid):
  1 simplex roman (rowmans)     2 duplex roman (rowmand)
  3 triplex roman (rowmant)     4 complex italic (timesi)
  5 simplex script (scripts)    6 simplex greek (greeks)
  7 complex script (scriptc)
Fonts 0..4 carry the upper half of Latin-1 (codes 160..255): accented letters
are the base letter (a subroutine call) followed by the accent's strokes;
signs that have no source glyph are blanks.

Usage: gen_fonts.py OUTDIR     writes font0_tables.inc and font17_tables.inc
       gen_fonts.py --check DIR  regenerates and compares with DIR's files
"""

import math
import os
import sys
import tempfile

HERSHEY = "/usr/share/hershey-fonts"

FONT0_SOURCE = "rowmans"
FONTS = [None, "rowmans", "rowmand", "rowmant", "timesi", "scripts", "greeks", "scriptc"]
# Per font: alphabet group, highest code, number of glyphs, glyph base.
FONT_TABLE = [(0, 0, 0, 0), (1, 255, 192, 1), (2, 255, 192, 193), (3, 255, 192, 385), (4, 255, 192, 577),
              (0, 127, 96, 769), (0, 241, 162, 865), (0, 127, 96, 1027)]
GLYPH_ENTRIES = 1122
VARIANT_CODES = [35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126]
NATIONAL_VARIANTS = 11
MAX_POINTS_17 = 68
MAX_POINTS_0 = 20
CAP = 21  # cap height on the 64 grid
XHEIGHT = 14


def load_jhf(name):
    """Glyphs of one .jhf file in file order: (left, right, strokes), each
    stroke a list of (x, y) with y upwards and the base line at 0, x from the
    glyph's left side."""
    text = open(os.path.join(HERSHEY, name + ".jhf"), encoding="latin-1").read().split("\n")
    glyphs = []
    cur = ""
    for line in text:
        if not line.strip():
            continue
        cur += line
        n = int(cur[5:8])
        if len(cur) - 8 < 2 * n:
            continue
        left = ord(cur[8]) - 82
        right = ord(cur[9]) - 82
        strokes = [[]]
        for i in range(n - 1):
            pair = cur[10 + 2 * i:12 + 2 * i]
            if pair == " R":
                strokes.append([])
                continue
            strokes[-1].append((ord(pair[0]) - 82 - left, 9 - (ord(pair[1]) - 82)))
        strokes = [s for s in strokes if s]
        if strokes and right <= left:
            # triplex J comes with no width: give it bearings as wide as its ink's left one
            xs = [p[0] for s in strokes for p in s]
            right = left + max(xs) + min(xs)
        glyphs.append((left, right, strokes))
        cur = ""
    return glyphs


def join_strokes(strokes):
    """Orders each stroke's direction so that a stroke that starts where the
    previous one ended is drawn without a pen lift."""
    out = [list(s) for s in strokes]
    if len(out) > 1 and out[0][0] in (out[1][0], out[1][-1]) and out[0][-1] not in (out[1][0], out[1][-1]):
        out[0].reverse()
    for i in range(1, len(out)):
        if out[i][0] != out[i - 1][-1] and out[i][-1] == out[i - 1][-1]:
            out[i].reverse()
    return out


def count_points(strokes):
    return sum(len(s) for s in strokes)


def thin(strokes, limit):
    """Drops the inner points whose removal changes the outline least until
    the glyph has at most limit points."""
    strokes = [list(s) for s in strokes]
    while count_points(strokes) > limit:
        best = None
        for si, s in enumerate(strokes):
            for i in range(1, len(s) - 1):
                (ax, ay), (bx, by), (cx, cy) = s[i - 1], s[i], s[i + 1]
                area = abs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay))
                if best is None or area < best[0]:
                    best = (area, si, i)
        if best is None:
            raise SystemExit("glyph cannot be thinned to %d points" % limit)
        del strokes[best[1]][best[2]]
    return strokes


# Accent strokes on the 64 grid, around x = 0 and above y = 0.
def dot(x, y):
    return [(x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1), (x, y)]


ACCENTS = {
    "grave": [[(-2, 4), (1, 0)]],
    "acute": [[(-1, 0), (2, 4)]],
    "circ": [[(-3, 0), (0, 3), (3, 0)]],
    "tilde": [[(-4, 1), (-2, 3), (2, 1), (4, 3)]],
    "diaer": [dot(-4, 1), dot(3, 1)],
    "ring": [[(round(2 * math.cos(a * math.pi / 4)), 2 + round(2 * math.sin(a * math.pi / 4)))
              for a in range(9)]],
}

# Latin-1 letters built from a base letter and an accent: code -> (base, accent).
# The bar of D and d also stands for the eth.
LATIN1 = {}
for base, codes in (("A", (192, 193, 194, 195, 196, 197)), ("a", (224, 225, 226, 227, 228, 229))):
    for c, acc in zip(codes, ["grave", "acute", "circ", "tilde", "diaer", "ring"]):
        LATIN1[c] = (base, acc)
for base, first in (("E", 200), ("I", 204), ("U", 217), ("e", 232), ("i", 236), ("u", 249)):
    for k, acc in enumerate(["grave", "acute", "circ", "diaer"]):
        LATIN1[first + k] = (base, acc)
for base, first in (("O", 210), ("o", 242)):
    for k, acc in enumerate(["grave", "acute", "circ", "tilde", "diaer"]):
        LATIN1[first + k] = (base, acc)
LATIN1.update({209: ("N", "tilde"), 241: ("n", "tilde"), 221: ("Y", "acute"), 253: ("y", "acute"),
               255: ("y", "diaer"), 199: ("C", "cedilla"), 231: ("c", "cedilla"), 216: ("O", "slash"),
               248: ("o", "slash"), 208: ("D", "bar"), 240: ("d", "bar")})


def ink_box(strokes):
    xs = [p[0] for s in strokes for p in s]
    ys = [p[1] for s in strokes for p in s]
    return min(xs), max(xs), min(ys), max(ys)


def accent_strokes(code, base_strokes, base_char):
    """The strokes added to the base letter of an accented Latin-1 letter."""
    acc = LATIN1[code][1]
    x0, x1, y0, y1 = ink_box(base_strokes)
    cx = round((x0 + x1) / 2)
    if acc == "cedilla":
        return [[(cx, 0), (cx, -2), (cx + 2, -3), (cx + 2, -4), (cx, -5)]]
    if acc == "slash":
        return [[(x1, y1 + 1), (x0, y0 - 1)]]
    if acc == "bar":
        y = CAP // 2 if base_char.isupper() else CAP - 4
        return [[(x0 - 2, y), (x0 + 4, y)]] if base_char.isupper() else [[(x1 - 4, y), (x1 + 2, y)]]
    top = (CAP if base_char.isupper() else XHEIGHT) + 2
    return [[(cx + x, top + y) for x, y in s] for s in ACCENTS[acc]]


def strip_dot(strokes):
    """The letter i without its dot, as the base of the accented i."""
    return [s for s in strokes if max(p[1] for p in s) <= XHEIGHT + 1]


def turned(strokes, width):
    """The glyph turned by half a turn within its cell (inverted ! and ?),
    placed so that it stands on the base line and hangs below it."""
    return [[(width - x, XHEIGHT - y) for x, y in s] for s in strokes]


def upper_half(glyphs):
    """Glyph recipes for codes 160..255: ('copy', strokes, width),
    ('call', base code, extra strokes, width) or ('blank', width)."""
    ascii_of = {32 + i: g for i, g in enumerate(glyphs)}
    space_width = ascii_of[32][1] - ascii_of[32][0]
    out = {}
    for code in range(160, 256):
        if code in LATIN1:
            base, _ = LATIN1[code]
            left, right, strokes = ascii_of[ord(base)]
            if base == "i":
                out[code] = ("copy", strip_dot(strokes) + accent_strokes(code, strokes, base), right - left)
            else:
                out[code] = ("call", ord(base), accent_strokes(code, strokes, base), right - left)
        elif code in (161, 191):
            left, right, strokes = ascii_of[33 if code == 161 else 63]
            out[code] = ("copy", turned(strokes, right - left), right - left)
        elif code == 173:
            left, right, strokes = ascii_of[45]
            out[code] = ("call", 45, [], right - left)
        else:
            out[code] = ("blank", space_width)
    return out


# ---------------------------------------------------------------- fonts 1..7
def point_word(x, y, pen):
    if not (0 <= x <= 63):
        raise SystemExit("x %d off the grid" % x)
    y = max(-11, min(52, y))  # the script fonts' deepest tails reach one unit below the grid
    return (2 if pen else 3) * 4096 + x * 64 + (y + 11)


def stroke_words(strokes):
    """A stroke that starts where the last one ended goes on without a move."""
    words = []
    last = None
    for s in strokes:
        for i, (x, y) in enumerate(s):
            if i == 0 and (x, y) == last:
                continue
            words.append(point_word(x + 10, y, i > 0))
            last = (x, y)
    return words


def build_fonts17():
    words = [0]  # word 0 unused: stroke bases count from 1
    starts = [0] * GLYPH_ENTRIES
    widths = [0] * GLYPH_ENTRIES
    var_starts = [0] * 660
    var_widths = [0] * 660
    bases = [0] * 8
    for font in range(1, 8):
        group, highest, nglyphs, gbase = FONT_TABLE[font]
        glyphs = load_jhf(FONTS[font])
        sbase = len(words)
        bases[font] = sbase
        code_start = {}
        code_width = {}
        for i, (left, right, strokes) in enumerate(glyphs):
            code = 32 + i
            strokes = join_strokes(strokes)
            strokes = thin(strokes, MAX_POINTS_17)
            code_start[code] = len(words) - sbase
            code_width[code] = right - left
            words += stroke_words(strokes) + [0]
        if nglyphs == 192:
            for code, recipe in sorted(upper_half(glyphs).items()):
                if recipe[0] == "blank":
                    code_start[code] = code_start[32]
                    code_width[code] = recipe[1]
                    continue
                code_start[code] = len(words) - sbase
                if recipe[0] == "call":
                    target = code_start[recipe[1]]
                    assert target < 4096
                    words.append(4096 + target)
                    extra = recipe[2]
                else:
                    extra = recipe[1]
                code_width[code] = recipe[-1]
                words += stroke_words(extra) + [0]
        for g in range(1, nglyphs + 1):
            if font == 6:
                code = g + 31 if g <= 144 else g + 79
            else:
                code = g + 31 if g <= 96 else g + 63
            entry = gbase + g - 2
            if code in code_start:
                starts[entry] = code_start[code]
                widths[entry] = code_width[code]
            else:  # the symbol font's codes 160..175 and 224..241: blanks
                starts[entry] = code_start[32]
                widths[entry] = code_width[32]
            if group > 0 and code in VARIANT_CODES:
                j = VARIANT_CODES.index(code) + 1
                for v in range(NATIONAL_VARIANTS):
                    n = 132 * group + 12 * v + j
                    var_starts[n - 1] = starts[entry]
                    var_widths[n - 1] = widths[entry]
                starts[entry] = -j
                widths[entry] = -j
    return words, starts, widths, var_starts, var_widths, bases


# ---------------------------------------------------------------- font 0
def scale0(p, width):
    """A 64-grid point on the coarse grid, not yet rounded: x in quarters of
    the glyph width around the cell's centre (a capital spans about 0..4), y
    in sixths of the cap height."""
    return (2 + (p[0] - width / 2) * 4 / 16, p[1] * 6 / CAP)


def to_grid0(p, width):
    x, y = scale0(p, width)
    return (round(x), round(y))


def simplify(points, eps):
    """Douglas-Peucker: the points that keep the line within eps."""
    if len(points) < 3:
        return list(points)
    (ax, ay), (bx, by) = points[0], points[-1]
    length = math.hypot(bx - ax, by - ay)
    best, index = -1.0, 0
    for i in range(1, len(points) - 1):
        px, py = points[i]
        if length == 0:
            d = math.hypot(px - ax, py - ay)
        else:
            d = abs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / length
        if d > best:
            best, index = d, i
    if best <= eps:
        return [points[0], points[-1]]
    return simplify(points[:index + 1], eps)[:-1] + simplify(points[index:], eps)


def grid_strokes0(strokes, width, limit):
    """Each stroke simplified at the coarse grid's scale before it is rounded
    to it, so that curves become a few clean chords instead of a staircase."""
    out = []
    for s in join_strokes(strokes):
        q = []
        for p in simplify([scale0(p, width) for p in s], 0.3):
            g = (round(p[0]), round(p[1]))
            if not q or q[-1] != g:
                q.append(g)
        # drop inner points on a straight run
        k = 1
        while k < len(q) - 1:
            (ax, ay), (bx, by), (cx, cy) = q[k - 1], q[k], q[k + 1]
            if (bx - ax) * (cy - ay) == (cx - ax) * (by - ay) and (bx - ax) * (cx - bx) >= 0 and \
                    (by - ay) * (cy - by) >= 0:
                del q[k]
            else:
                k += 1
        if len(q) == 1:
            q.append((q[0][0], q[0][1] + 1))  # a dot: a tick one unit high, visible on any device
        if out and out[-1][-1] == q[0]:
            out[-1] += q[1:]
        else:
            out.append(q)
    return thin(out, limit)


def nibble(v):
    if not -5 <= v <= 10:
        raise SystemExit("font 0 value %d off the grid" % v)
    return v if v >= 0 else 10 - v


def bytes0(strokes, pos):
    """Byte code of the strokes, starting from the grid point pos."""
    out = []
    x, y = pos
    for s in strokes:
        for i, (px, py) in enumerate(s):
            pen = 16 if i > 0 else 0
            if i == 0 and (px, py) == (x, y):
                continue  # the pen is there already
            if py == y:
                out.append(0x20 + pen + nibble(px))
            elif px == x:
                out.append(0x40 + pen + nibble(py))
            else:
                out += [0x60 + pen + nibble(py), nibble(px)]
            x, y = px, py
    return out, (x, y)


def build_font0():
    glyphs = load_jhf(FONT0_SOURCE)
    data = []
    start = {}
    last = {}
    accented = {ord(LATIN1[c][0]) for c in LATIN1}
    for i, (left, right, strokes) in enumerate(glyphs):
        code = 32 + i
        grid = grid_strokes0(strokes, right - left, MAX_POINTS_0 - (5 if code in accented else 0)) if strokes else []
        start[code] = len(data)
        b, last[code] = bytes0(grid, (0, 0))
        data += b + [0]
    for code, recipe in sorted(upper_half(glyphs).items()):
        if recipe[0] == "blank":
            start[code] = start[32]
            continue
        start[code] = len(data)
        if recipe[0] == "call":
            target = start[recipe[1]]
            assert target < 4096
            data += [0x80 + (target >> 8), target & 255]
            pos, extra = last[recipe[1]], recipe[2]
        else:
            pos, extra = (0, 0), recipe[1]
        grid = [[to_grid0(p, recipe[-1]) for p in s] for s in extra]
        grid = [s if len(s) > 1 else s + [(s[0][0], s[0][1] + 1)]
                for s in ([p for k, p in enumerate(s) if k == 0 or p != s[k - 1]] for s in grid)]
        b, _ = bytes0(grid, pos)
        data += b + [0]
    index = []
    variants = [0] * (NATIONAL_VARIANTS * 12)
    for code in list(range(32, 128)) + list(range(160, 256)):
        if code in VARIANT_CODES:
            j = VARIANT_CODES.index(code) + 1
            for v in range(NATIONAL_VARIANTS):
                variants[12 * v + j - 1] = start[code]
            index.append(-j)
        else:
            index.append(start[code])
    if len(data) % 2:
        data.append(0)
    words = [data[2 * k] * 256 + data[2 * k + 1] for k in range(len(data) // 2)]
    return index, variants, words, len(data)


def c_array(ctype, name, values, per_line=12):
    lines = ["const %s %s[%d] = {" % (ctype, name, len(values))]
    for k in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[k:k + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines) + "\n"


HEADER = ("// Generated by graphics/text/fonts/gen_fonts.py from the Hershey fonts of\n"
          "// /usr/share/hershey-fonts; do not edit.\n")


def write(outdir):
    index, variants, words0, nbytes = build_font0()
    with open(os.path.join(outdir, "font0_tables.inc"), "w") as f:
        f.write(HEADER)
        f.write("// Font 0: %s, %d stroke bytes.\n" % (FONT0_SOURCE, nbytes))
        f.write("constexpr int kFont0ByteCount = %d;\n" % nbytes)
        f.write(c_array("std::int32_t", "kFont0Index", index))
        f.write(c_array("std::int32_t", "kFont0Variants", variants))
        f.write(c_array("std::uint32_t", "kFont0Words", words0))
    words, starts, widths, vstarts, vwidths, bases = build_fonts17()
    with open(os.path.join(outdir, "font17_tables.inc"), "w") as f:
        f.write(HEADER)
        f.write("// Fonts 1..7: %s.\n" % ", ".join(FONTS[1:]))
        f.write(c_array("std::int32_t", "kFontStrokeBase", bases))
        f.write(c_array("std::int16_t", "kGlyphStart", starts))
        f.write(c_array("std::int16_t", "kGlyphWidth", widths))
        f.write(c_array("std::int16_t", "kVariantStart", vstarts))
        f.write(c_array("std::int16_t", "kVariantWidth", vwidths))
        f.write(c_array("std::int16_t", "kStrokeWords", words))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        # Compared as text: the tables are whole numbers read from the
        # Hershey files, nothing a processor could round.
        with tempfile.TemporaryDirectory() as tmp:
            write(tmp)
            bad = []
            for name in ("font0_tables.inc", "font17_tables.inc"):
                if open(os.path.join(tmp, name)).read() != open(os.path.join(sys.argv[2], name)).read():
                    bad.append(name)
            if bad:
                print("differ from the generator's output: " + ", ".join(bad))
                return 1
            print("font tables match their generator")
            return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    write(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
