#!/usr/bin/env python3
"""Writes the expected text forms of two key/value buffers into ../data/.

The layouts are worked out here from the rules of the two forms, not taken
from the program: the file form (a seven-line comment header, one head line
per entry with the type name right-aligned in four columns, vector counts
right-aligned in six columns, values on lines of five blanks, the end line)
and the dump form (two blanks, the key, " :", then values on lines of six
blanks, a double with 17 digits where 15 do not give it back). The date line of the file form is masked as "% Written <DATE> <TIME>",
as the tests mask it in what the program writes.

  gen_buffer_form_goldens.py          writes the files
  gen_buffer_form_goldens.py --check  compares them and fails on a difference
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

HEADER = [
    "% Format:  TYP key value            for INT DBL REA TXT",
    "%     or:  TYP key nval",
    "%          one value per line       for IVC DVC RVC TVC",
    "%     or:  % Comment text, not allowed within xVC data",
    "%",
    "% Written <DATE> <TIME>",
    "%",
]


def as_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def quote_if_blank(text):
    """A text that is empty or holds a blank, in double quotes."""
    if text is None:
        return '""'
    if text == "":
        return '" "'
    if " " not in text:
        return text
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return text
    return '"' + text.replace('"', '""') + '"'


def number(kind, value, dump=False):
    if kind in ("INT", "IVC"):
        return "%d" % value
    if kind in ("REA", "RVC"):
        return "%.10g" % as_float32(value)
    # The dump form gives a parent process every double exactly: 17 digits
    # where 15 do not read back as the same value.
    if dump and float("%.15g" % value) != value:
        return "%.17g" % value
    return "%.15g" % value


def file_form(entries):
    lines = list(HEADER)
    for kind, key, value in entries:
        head = kind.rjust(4) + " " + quote_if_blank(key)
        if kind == "TXT":
            lines.append(head + " " + quote_if_blank(value))
        elif kind in ("INT", "REA", "DBL"):
            lines.append(head + " " + number(kind, value))
        else:
            lines.append(head + str(len(value)).rjust(6))
            for v in value:
                lines.append("     " + ('"' + (v or "") + '"' if kind == "TVC" else number(kind, v)))
    lines.append("% End of data")
    return "".join(line + "\n" for line in lines)


def dump_form(entries):
    lines = []
    for kind, key, value in entries:
        lines.append("  " + key + " :")
        values = value if kind in ("IVC", "RVC", "DVC", "TVC") else [value]
        for v in values:
            if kind in ("TXT", "TVC"):
                lines.append("      " + (v or ""))
            else:
                lines.append("      " + number(kind, v, dump=True))
    return "".join(line + "\n" for line in lines)


# The buffer of the worked example: an integer, a double, a text of two words
# and a vector of two integers.
EXAMPLE = [
    ("INT", "Count", 3),
    ("DBL", "Limit", 0.5),
    ("TXT", "Name", "two words"),
    ("IVC", "List", [1, 2]),
]

# Every type, keys and texts that need quotes, a missing text, an empty
# vector, negative and extreme numbers.
EVERY_TYPE = [
    ("INT", "Negative", -2147483648),
    ("IVC", "Ints", [0, -1, 2147483647]),
    ("REA", "Real", 0.1),
    ("RVC", "Reals", [1.5, -3.0e-20, 3.4028234663852886e38]),
    ("DBL", "Double", 1.0 / 3.0),
    ("DVC", "Doubles", [1e-300, -2.5, 123456789012345.0]),
    ("TXT", "Two words", "has a \"quote\""),
    ("TXT", "Plain", "single"),
    ("TXT", "Missing", None),
    ("TXT", "Empty", ""),
    ("TVC", "Texts", ["first text", "", 'in "quotes"']),
    ("IVC", "NoValues", []),
]

FILES = {
    "file_form_example.txt": file_form(EXAMPLE),
    "file_form_every_type.txt": file_form(EVERY_TYPE),
    "dump_form_every_type.txt": dump_form(EVERY_TYPE),
}


def main():
    check = "--check" in sys.argv[1:]
    bad = 0
    for name, text in FILES.items():
        path = os.path.join(DATA, name)
        if check:
            # Compared as text: the values are the forms' own decimal and
            # single-precision literals laid out by rule, no computed digit.
            with open(path, encoding="utf-8", newline="") as f:
                if f.read() != text:
                    print("differs:", name)
                    bad += 1
        else:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
