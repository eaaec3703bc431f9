#!/usr/bin/env python3
"""Comparison of a kept reference file with the text its generator computes
again: words, punctuation and layout exactly, numbers as numbers within the
tolerance the caller states (by default 1e-13 relative, a few hundred units
in the last place of a double), or digit for digit where they are exact.

NumPy, SciPy and the C library pick their vector routines by processor, so
the same script on another x86-64 machine may round the last bit of a value
differently from the machine that wrote the file; a check of the text alone
then fails although nothing changed. A number is a decimal literal standing
alone (a sign, digits, a point, an exponent, a C suffix f, F, l, L, u or U
after it), or a hexadecimal floating literal (0x1.8p+1); digits inside a
word (x1, kRef2) and hexadecimal integers (0x1F) are text.

The reference generators load it by path and keep the tree free of
__pycache__:

    sys.dont_write_bytecode = True
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[N] / "scripts"))
    import reference_check  # noqa: E402

    ok = reference_check.check_file(path, text, rel=1e-13, floor=0.0)

Run alone it compares two files the same way:

    reference_check.py KEPT COMPUTED [--rel R] [--floor F] [--exact]
"""
import math
import os
import re
import sys

# The relative tolerance a value computed through libm or NumPy's vector
# routines needs: a few hundred units in the last place of a double (one
# unit is 2.2e-16), far below any digit a test relies on.
DEFAULT_REL = 1e-13

NUMBER = re.compile(
    r"(?<![\w.])[-+]?(?:0[xX][0-9a-fA-F]*\.?[0-9a-fA-F]*[pP][-+]?\d+|(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"
    r"(?=[fFlLuU]?(?![\w.]))"
)

# How many differences a failed check prints.
SHOWN = 10


def tokens(text):
    """The text as (is_number, token, line number) in order; text tokens are
    the stretches between two numbers."""
    out = []
    line = 1
    at = 0
    for m in NUMBER.finditer(text):
        if m.start() > at:
            piece = text[at : m.start()]
            out.append((False, piece, line))
            line += piece.count("\n")
        out.append((True, m.group(), line))
        at = m.end()
    if at < len(text):
        out.append((False, text[at:], line))
    return out


def relative_difference(a, b):
    if a == b:
        return 0.0
    scale = max(abs(a), abs(b))
    if math.isinf(scale) or math.isnan(a) or math.isnan(b):
        return math.inf
    return abs(a - b) / scale


def value(token):
    return float.fromhex(token) if "x" in token or "X" in token else float(token)


def numbers_agree(kept, computed, rel, floor):
    a, b = value(kept), value(computed)
    if a == b:
        return True
    if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
        return False
    return abs(a - b) <= max(rel * max(abs(a), abs(b)), floor)


def _line(text, number):
    lines = text.split("\n")
    return lines[number - 1] if 0 < number <= len(lines) else ""


def differences(kept, computed, rel=DEFAULT_REL, floor=0.0, exact=False):
    """The differences between the two texts, in order, as readable lines.

    Text tokens must be equal; numbers must satisfy
    |kept - computed| <= max(rel * max(|kept|, |computed|), floor), or with
    exact=True be the same characters. The first difference of text ends the
    walk: the numbers after it no longer pair up."""
    found = []
    a, b = tokens(kept), tokens(computed)
    for (num_a, tok_a, line_a), (num_b, tok_b, line_b) in zip(a, b):
        where = "line %d" % line_a if line_a == line_b else "kept line %d, computed line %d" % (line_a, line_b)
        if num_a and num_b:
            if tok_a == tok_b or (not exact and numbers_agree(tok_a, tok_b, rel, floor)):
                continue
            found.append(
                "%s: kept %s, computed %s, relative difference %.3g"
                % (where, tok_a, tok_b, relative_difference(value(tok_a), value(tok_b)))
            )
            continue
        if num_a == num_b and tok_a == tok_b:
            continue
        # The line of the first character that differs, not of the token's start.
        i = next((k for k, (x, y) in enumerate(zip(tok_a, tok_b)) if x != y), min(len(tok_a), len(tok_b)))
        line_a += tok_a[:i].count("\n")
        line_b += tok_b[:i].count("\n")
        where = "line %d" % line_a if line_a == line_b else "kept line %d, computed line %d" % (line_a, line_b)
        found.append("%s: kept text %r, computed %r" % (where, _line(kept, line_a), _line(computed, line_b)))
        return found
    if len(a) != len(b):
        longer, which = (a, "kept") if len(a) > len(b) else (b, "computed")
        extra = longer[min(len(a), len(b))]
        found.append("line %d: only the %s text goes on: %r" % (extra[2], which, extra[1][:80]))
    return found


def report(name, found, rel=DEFAULT_REL, floor=0.0, exact=False, out=None):
    out = out or sys.stdout
    rule = "numbers exactly" if exact else "numbers within %g relative (absolute floor %g)" % (rel, floor)
    print("%s: the kept text and the computed one differ (text exactly, %s):" % (name, rule), file=out)
    for line in found[:SHOWN]:
        print("  " + line, file=out)
    if len(found) > SHOWN:
        print("  ... and %d more" % (len(found) - SHOWN), file=out)


def check_text(name, kept, computed, rel=DEFAULT_REL, floor=0.0, exact=False, out=None):
    """True when the texts agree; otherwise prints the first differences."""
    found = differences(kept, computed, rel, floor, exact)
    if found:
        report(name, found, rel, floor, exact, out)
    return not found


def check_values(name, kept, computed, rel=DEFAULT_REL, floor=0.0, out=None):
    """The same for values a generator keeps in its own source: kept and
    computed are sequences of numbers; rel and floor a number each or a
    sequence with one per value (rel None: the value is shown, not
    compared)."""
    out = out or sys.stdout
    kept, computed = [float(v) for v in kept], [float(v) for v in computed]
    if len(kept) != len(computed):
        print("%s: %d values kept, %d computed" % (name, len(kept), len(computed)), file=out)
        return False
    rels = list(rel) if isinstance(rel, (list, tuple)) else [rel] * len(kept)
    floors = list(floor) if isinstance(floor, (list, tuple)) else [floor] * len(kept)
    found = []
    for k, (a, b, r, f) in enumerate(zip(kept, computed, rels, floors)):
        if r is not None and not numbers_agree(repr(a), repr(b), r, f):
            found.append(
                "value %d: kept %r, computed %r, relative difference %.3g (allowed %g, absolute %g)"
                % (k + 1, a, b, relative_difference(a, b), r, f)
            )
    if found:
        print("%s: the kept values and the computed ones differ:" % name, file=out)
        for line in found[:SHOWN]:
            print("  " + line, file=out)
    return not found


def check_file(path, computed, rel=DEFAULT_REL, floor=0.0, exact=False, out=None):
    """True when the kept file at path agrees with the computed text;
    otherwise (or when the file is missing) prints why."""
    name = os.path.basename(str(path))
    if not os.path.exists(path):
        print("%s is missing: run its generator without --check" % name, file=out or sys.stdout)
        return False
    with open(path) as f:
        kept = f.read()
    return check_text(name, kept, computed, rel, floor, exact, out)


def main(argv):
    args = list(argv)
    rel, floor, exact = DEFAULT_REL, 0.0, False
    if "--exact" in args:
        args.remove("--exact")
        exact = True
    for flag in ("--rel", "--floor"):
        if flag in args:
            i = args.index(flag)
            value = float(args[i + 1])
            del args[i : i + 2]
            if flag == "--rel":
                rel = value
            else:
                floor = value
    if len(args) != 2:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    with open(args[1]) as f:
        computed = f.read()
    return 0 if check_file(args[0], computed, rel, floor, exact) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
