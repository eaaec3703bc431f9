#!/usr/bin/env python3
"""Writes the table printer's golden print files from the layout rules.

The tables, values and nomenclature texts are those of table_output_test.cpp;
everything else is worked out here from the printer's rules: the attributes
each field inherits from its table's default fields, the positions of each
table mode, the wrapped layout on a narrow device, the column headings and
rule, the page writer's sub heading, the Fortran editing of the values, and
the nomenclature formatter with its markers. Nothing is read from the
program's output.

Two points the rules leave open are settled as the printer settles them:
a wrapped record line's first output line keeps the table's columns (only
its continuation lines move right to end at the largest end column), and a
first field that does not fit an empty output line opens the line at its own
column.

Every record is written as the print file holds it (one blank, then the
text) followed by "$", and the form-feed record as "<FF>", as the test's
pages() shows them.

Usage: gen_table_goldens.py [--check]   (--check compares with the files)
"""
import difflib
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

INTEGER, REAL, CHARACTER, DOUBLE = 1, 2, 3, 4
F_FORMAT, E_FORMAT = 1, 2
LINK_NONE, LINK_CENTRED, LINK_LEFT_OF, LINK_RIGHT_OF = 0, 2, 4, 5

# The table's default fields: width, format, decimals, scale, exponent digits.
DEFAULTS = {
    INTEGER: dict(width=8, fmt=0, decimals=0, scale=0, expdigits=2),
    REAL: dict(width=10, fmt=E_FORMAT, decimals=3, scale=1, expdigits=2),
    CHARACTER: dict(width=8, fmt=0, decimals=0, scale=0, expdigits=2),
    DOUBLE: dict(width=10, fmt=E_FORMAT, decimals=3, scale=1, expdigits=2),
}

TYPE_TEXTS = {"I": (INTEGER, 0), "F": (REAL, F_FORMAT), "E": (REAL, E_FORMAT), "A": (CHARACTER, 0),
              "DF": (DOUBLE, F_FORMAT), "DE": (DOUBLE, E_FORMAT)}


def trunc_half(n):
    """n / 2 truncated toward zero."""
    return int(n / 2)


class Field:
    """A field as PTDEFFLD, PTFLDFMT and PTFLDPOS leave it; 0 means inherited."""

    def __init__(self, line, name, text, type_text, width=0, decimals=0, column=0):
        self.line = line
        self.name = name.rstrip(" ")
        self.text = text.rstrip(" ")
        self.type, self.fmt = TYPE_TEXTS[type_text]
        self.width = width
        self.decimals = decimals
        self.expdigits = 2 if width and self.fmt == E_FORMAT else 0
        self.scale = 0
        self.column = column
        self.link = LINK_NONE

    def get(self, attribute):
        own = getattr(self, attribute)
        return own if own != 0 else DEFAULTS[self.type][attribute]


class Table:
    def __init__(self, name, mode, headers, lines, fields, nomenclature, values):
        self.name, self.mode, self.headers = name, mode, headers
        self.lines = [[f for f in fields if f.line == j] for j in range(1, lines + 1)]
        self.nomenclature = nomenclature
        self.values = values  # rows: {(line, sequence): value}
        self.record_end()

    def record_end(self):
        """Positions and value columns of every field (what PTRECEND computes)."""
        for line in self.lines:
            for f in line:
                if f.width == 0:
                    f.width = DEFAULTS[f.type]["width"]
                f.W = max(f.width, len(f.name))
        m = max(len(line) for line in self.lines)
        if self.mode == 1:
            for line in self.lines:
                for f in line:
                    f.pos = f.column
                for a, b in zip(line, line[1:]):
                    assert b.pos > a.pos + a.W, "overlapping fields"
        elif self.mode in (2, 4):
            for line in self.lines:
                for k, f in enumerate(line):
                    f.pos = 1 if k == 0 else line[k - 1].pos + line[k - 1].W + 1
                    f.link = LINK_NONE if k == 0 else LINK_RIGHT_OF
            ends = [line[-1].pos + line[-1].W for line in self.lines]
            for line, end in zip(self.lines, ends):
                for f in line:
                    f.pos += max(ends) - end
        else:  # mode 3: aligned columns counted from the right
            columns = []
            for c in range(1, m + 1):
                members = [line[c + len(line) - m - 1] for line in self.lines if c + len(line) - m >= 1]
                columns.append(members)
            start = 1
            for members in columns:
                width = max(f.W for f in members)
                for f in members:
                    f.pos = start + trunc_half(width - f.W)
                    f.link = LINK_CENTRED
                start += width + 1
        if self.mode != 1:
            low = min(f.pos for line in self.lines for f in line)
            for line in self.lines:
                for f in line:
                    f.pos -= low - 1
                    w = f.width
                    if w < f.W:
                        f.column = f.pos + (trunc_half(f.W - w) if f.link == LINK_CENTRED else f.W - w)
                    else:
                        f.column = f.pos
        self.width = max(line[-1].pos + line[-1].W - 1 for line in self.lines)


def layout(table, device_width):
    """Output lines of the activated table: lists of [field, start, width]."""
    if table.width <= device_width:
        return [[[f, f.column, f.width] for f in line] for line in table.lines]
    out = []
    first_of_record_line = []
    for line in table.lines:
        offset = 0
        fresh = True
        for f in line:
            assert f.W <= device_width, "a field wider than the device"
            shift = 0
            if f.width < f.W:
                shift = trunc_half(f.W - f.width) if f.link == LINK_CENTRED else f.W - f.width
            s = max(1, f.column - shift)
            fits = s - offset + f.W - 1 <= device_width
            if fresh or not fits:
                out.append([])
                first_of_record_line.append(fresh)
                if not fresh or not fits:
                    offset = s - 1
                fresh = False
            out[-1].append([f, s - offset, f.W])
    ends = [slots[-1][1] + slots[-1][2] - 1 for slots in out]
    largest = max(ends)
    for slots, end, first in zip(out, ends, first_of_record_line):
        for slot in slots:
            slot[1] += 0 if first else largest - end
    for slots in out:
        for slot in slots:
            f, start, width = slot
            if f.width < width:
                slot[1] = start + (trunc_half(width - f.width) if f.link == LINK_CENTRED else width - f.width)
            slot[2] = f.width
    return out


def put(buffer, column, text):
    """Writes text into a list of characters from column (from 1); columns before 1 are dropped."""
    for i, ch in enumerate(text):
        c = column + i
        if c >= 1:
            while len(buffer) < c:
                buffer.append(" ")
            buffer[c - 1] = ch


def headings(table, out):
    lines = []
    for slots in out:
        buf = []
        for f, start, width in slots:
            g = len(f.name)
            if g == 0:
                continue
            offset = {INTEGER: width - g, REAL: trunc_half(width - g), DOUBLE: trunc_half(width - g)}.get(f.type, 0)
            put(buf, start + offset, f.name)
        lines.append("".join(buf).rstrip(" "))
    m0 = min(slots[0][1] for slots in out) if table.mode == 1 else 1
    last = max(max(len(h) for h in lines), max(s[-1][1] + s[-1][2] - 1 for s in out))
    lines.append(" " * (m0 - 1) + "-" * (last - m0 + 1))
    return lines


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def edit(f, value, real):
    """The value as the printer edits it into its field of width w."""
    w = f.get("width")
    if f.type == INTEGER:
        needed = 1 if value == 0 else math.floor(math.log10(single(abs(value) + 0.5))) + 1
        needed += 1 if value < 0 else 0
        return "*" * w if w < needed else str(value).rjust(w)
    if f.type == CHARACTER:
        return value.rstrip(" ")[:w]
    d = f.get("decimals")
    if real:
        value = single(value)
    if f.get("fmt") == F_FORMAT:
        low, high = (1 - 10 ** (w - 2)) / 10 ** d, (10 ** (w - 1) - 1) / 10 ** d
        if (value < 0 and value < low) or (value >= 0 and value > high):
            return "*" * w
        text = "%.*f" % (d, value)
        return text.rjust(w) if len(text) <= w else "*" * w
    scale = f.get("scale")
    e = f.get("expdigits")
    assert scale == 1 and e == 2, "only the scale and exponent digits these tables use"
    text = "%.*E" % (d, value)
    return text.rjust(w) if len(text) <= w else "*" * w


def record_lines(table, out, row):
    lines = []
    for slots in out:
        buf = []
        for f, start, width in slots:
            key = (f.line, table.lines[f.line - 1].index(f) + 1)
            if key not in row:
                continue
            value, real = row[key]
            text = edit(f, value, real)
            if f.type == CHARACTER:
                text = text.ljust(width)[:width]
            put(buf, start, text)
        lines.append("".join(buf).rstrip(" "))
    return lines


DEVICE_WIDTH = 79  # the narrow print file of the tests


def sub_heading(table):
    """The page writer's sub heading block on a 79-column page, sub page 1."""
    lines = []
    for k, header in enumerate(table.headers[:5]):
        buf = [" "] * DEVICE_WIDTH
        put(buf, 19, header[:44])
        if k == min(len(table.headers), 5) - 1:
            put(buf, DEVICE_WIDTH - 15, "SUB PAGE: ")
            put(buf, DEVICE_WIDTH - 6, "%6d" % 1)
        lines.append("".join(buf).rstrip(" "))
    return lines


def record(text):
    """A record of the print file as pages() shows it: one blank, the text, "$"."""
    return " " + (text if text else " ") + "$"


def page_start(table, column_headings):
    lines = ["<FF>$"]
    heads = sub_heading(table)
    if heads:
        lines += [record(h) for h in heads] + ["  $"]
    lines += [record(h) for h in column_headings]
    return lines


MARKERS_BREAK = (".BR.", ".Br.", ".bR.", ".br.")
MARKERS_SPACE = (".SP.", ".Sp.", ".sP.", ".sp.")


def first_marker(chunk, forms):
    for form in forms:
        at = chunk.find(form)
        if at >= 0:
            return at
    return -1


def formatter(name, text, margin, indent, width=DEVICE_WIDTH):
    """The nomenclature formatter: the lines it writes (without the leading file blank)."""
    if not name and not text:
        return []
    dw = width - margin
    indent = 1 if indent <= 0 else min(indent, dw // 2)
    t = dw - indent
    out = []
    start = 0  # 0-based position in text
    first = True
    n = len(text)
    while start < n:
        if first:
            end = start + t + 1 if len(name) <= indent else dw - len(name) - 1
        else:
            end = start + t + 1
        end = min(end, n)  # exclusive
        chunk = text[start:end]
        brk = first_marker(chunk, MARKERS_BREAK)
        spc = first_marker(chunk, MARKERS_SPACE)
        blank_after = False
        resume = None
        if spc >= 0 and (brk < 0 or spc < brk):
            end, resume, blank_after = start + spc, start + spc + 4, True
        elif brk >= 0:
            end, resume = start + brk, start + brk + 4
        elif end < n:
            cut = max(chunk.rfind(" "), chunk.rfind("-"))
            assert cut >= 0, "a word longer than the line"
            end = start + cut + 1
        piece = text[start:end]
        buf = []
        if first and name:
            put(buf, margin + 1, name)
            put(buf, margin + indent if len(name) < indent else margin + len(name) + 2, piece)
        else:
            put(buf, margin + indent, piece)
        out.append("".join(buf).rstrip(" "))
        if blank_after:
            out.append("")
        first = False
        nxt = resume if resume is not None else end
        while nxt < n and text[nxt] == " ":
            nxt += 1
        start = nxt
    return out


def nomenclature_page(table):
    lines = page_start(table, [])
    body = ["", "", "NOMENCLATURE:", ""]
    fields = [f for line in table.lines for f in line]
    indent = 5 + max(len(f.name) for f in fields)
    if any(f.name for f in fields):
        for f in fields:
            if f.name and f.text:
                body += formatter(f.name, f.text, 0, indent)
            elif f.name:
                body += formatter("", f.name, 0, 1)
            elif f.text:
                body += formatter("", f.text, 0, indent)
    if table.nomenclature:
        body.append("")
        for extra in table.nomenclature:
            body += formatter("", extra, 0, 1)
    return lines + [record(b[:DEVICE_WIDTH].rstrip(" ")) for b in body]


def table_pages(table):
    out = layout(table, DEVICE_WIDTH)
    lines = page_start(table, headings(table, out))
    for row in table.values:
        lines += [record(r) for r in record_lines(table, out, row)]
    return lines


def I(v):
    return (v, False)


def D(v):
    return (v, False)


def R(v):
    return (v, True)


def A(v):
    return (v, False)


TABLES = {
    "table_mode1.txt": Table(
        "ABSOLUTE", 1, ["ABSOLUTE COLUMNS"], 1,
        [Field(1, "CASE", "", "I", 4, 0, 3), Field(1, "RESULT", "", "DE", 0, 0, 12),
         Field(1, "STATUS", "", "A", 8, 0, 30), Field(1, "NOTE", "", "A", 30, 0, 45),
         Field(1, "LONG", "", "A", 10, 0, 80)],
        [],
        [{(1, 1): I(1), (1, 2): D(1234.5), (1, 3): A("OK"), (1, 4): A("first note"), (1, 5): A("tail")},
         {(1, 1): I(22), (1, 2): D(-0.000125), (1, 3): A("FAILED"), (1, 4): A("second"),
          (1, 5): A("end of row")}]),
    "table_mode2.txt": Table(
        "CHAINED", 2, ["CHAINED FIELDS"], 2,
        [Field(1, "ITERATION NUMBER", "", "I", 3), Field(1, "MEAN", "", "DF", 14, 6),
         Field(1, "STD DEV", "", "DE", 11, 4), Field(1, "METHOD", "", "A", 16),
         Field(1, "CONVERGED", "", "A", 3), Field(1, "X", "", "F"), Field(2, "COMMENT", "", "A", 40)],
        [],
        [{(1, 1): I(1), (1, 2): D(0.5), (1, 3): D(1.5e-3), (1, 4): A("FORM"), (1, 5): A("YES"),
          (1, 6): R(1.25), (2, 1): A("first iteration")},
         {(1, 1): I(12), (1, 2): D(-1234.5678901), (1, 3): D(2.0e10), (1, 4): A("MONTE CARLO"),
          (1, 5): A("NO"), (1, 6): R(-3.5), (2, 1): A("last")}]),
    "table_mode3.txt": Table(
        "ALIGNED", 3, ["ALIGNED COLUMNS"], 2,
        [Field(1, "N", "", "I", 5), Field(1, "X-VALUE", "", "F", 10, 3), Field(1, "Y", "", "DE", 12, 4),
         Field(1, "DESCRIPTION", "", "A", 40), Field(1, "K", "", "I", 6), Field(2, "REMARK", "", "A", 30),
         Field(2, "TOTAL", "", "DF", 20, 5)],
        [],
        [{(1, 1): I(7), (1, 2): R(0.125), (1, 3): D(6.02214076e23), (1, 4): A("Avogadro constant"),
          (1, 5): I(123456), (2, 1): A("per mole"), (2, 2): D(98765.4321)}]),
    "table_mode4.txt": Table(
        "FLOW", 4, ["FLOWING FIELDS"], 2,
        [Field(1, "ID", "", "I", 6), Field(1, "NAME", "", "A", 20), Field(1, "VALUE", "", "DF", 12, 4),
         Field(1, "SCALE", "", "DE"), Field(1, "COUNT", "", "I", 8), Field(1, "LABEL", "", "A", 25),
         Field(1, "R", "", "F", 9, 2), Field(2, "NOTE", "", "A", 30)],
        [],
        [{(1, 1): I(1), (1, 2): A("alpha"), (1, 3): D(3.14159265), (1, 4): D(12345.678), (1, 5): I(-42),
          (1, 6): A("first label"), (1, 7): R(2.5), (2, 1): A("a note under the row")}]),
}

NOMENCLATURE = Table(
    "NOMEN", 4, ["NOMENCLATURE TEST"], 1,
    [Field(1, "G",
           "Limit state function value at the design point. The value is computed in the standard normal "
           "space and transformed back.BR.Second paragraph after a break marker.SP.Third paragraph after a "
           "space marker, which also leaves a blank line before it. A last word of one letter a",
           "DF", 12, 4),
     Field(1, "BETA", "Reliability index.", "DF", 10, 3), Field(1, "ONLYNAME", "", "I", 8),
     Field(1, "", "A field without a name is explained at the indent.", "A", 6)],
    ["Additional line one.br.after a lower-case break.",
     "An additional line that is long enough to be wrapped at a blank somewhere near the right end of the "
     "device line."],
    [])

# The table widths the test also checks.
assert TABLES["table_mode1.txt"].width == 89
assert TABLES["table_mode2.txt"].width == 81
assert TABLES["table_mode3.txt"].width == 91
assert TABLES["table_mode4.txt"].width == 96


def goldens():
    files = {name: table_pages(t) for name, t in TABLES.items()}
    files["table_nomenclature.txt"] = nomenclature_page(NOMENCLATURE)
    return files


def main():
    check = "--check" in sys.argv[1:]
    differ = False
    for name, lines in goldens().items():
        path = os.path.join(DATA, name)
        text = "".join(l + "\n" for l in lines)
        if check:
            # Compared as text: the layout comes from rules and the digits
            # from decimal rounding of the test's literal values, no routine
            # a processor could round differently.
            with open(path) as f:
                old = f.read()
            if old != text:
                differ = True
                print("differs:", name)
                sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                                           "checked-in", "generated"))
        else:
            with open(path, "w") as f:
                f.write(text)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
