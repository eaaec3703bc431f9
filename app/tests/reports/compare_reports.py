#!/usr/bin/env python3
"""Compares the reports in a program run's output with their golden files.

The output of a command-file run echoes each command line before what the
command prints. The text a "print result ..." command printed is the block
from the line after its echo up to the next echoed command; it is compared
line by line with the golden file the manifest names for that command.

A golden line may hold fields of the form <<FMT|REF|TOL>>: a number whose
value the program draws at random (simulation), written in the Fortran-like
format FMT ("E12.5", "F9.4", "I6") and accepted when it lies within TOL of
the reference REF; the format P stands for the "Pretty" form, a number of
any width. <<*N>> takes any N characters (a time of day). A golden line that
begins with <<CENTRE>> is the rest of the line centred in the print width of
79 columns: its leading blanks follow from the length of what was printed
(a Pretty number's width is known only then). A golden
line that is exactly <<SKIP>> takes any number of lines up to the one that
matches the golden line after it. Column headings that the print module
repeats at a screen break are taken out before the comparison: a pair of
lines equal to a heading and underline of the golden block, beyond the number
of times the golden block holds that pair.

Usage: compare_reports.py <run output> <command file> <golden folder> <manifest>
The manifest holds lines "<n> <golden file>": the n-th "print result" command
of the command file (from 1) is compared with that golden file.
"""
import re
import sys

FIELD = re.compile(r"<<([^>]*)>>")


W = 79
CENTRE = "<<CENTRE>>"


def width_of(fmt):
    return int(re.match(r"[EFI](\d+)", fmt).group(1))


def field_pattern(fmt):
    if fmt == "P":
        return r"([-+0-9.E]+)"
    return "(.{%d})" % width_of(fmt)


def line_pattern(golden):
    """A regular expression for a golden line and its checks, in order."""
    parts = []
    checks = []
    pos = 0
    for m in FIELD.finditer(golden):
        parts.append(re.escape(golden[pos : m.start()]))
        wanted = m.group(1)
        if wanted.startswith("*"):
            parts.append("(.{%d})" % int(wanted[1:]))
            checks.append(None)
        else:
            fmt, ref, tol = wanted.split("|")
            parts.append(field_pattern(fmt))
            checks.append((fmt, float(ref), float(tol)))
        pos = m.end()
    parts.append(re.escape(golden[pos:]))
    return re.compile("".join(parts) + r"\Z"), checks


def line_matches(golden, actual):
    if golden.startswith(CENTRE):
        text = actual.strip()
        if actual != " " * ((W - len(text)) // 2) + text:
            return False, "not centred"
        golden, actual = golden[len(CENTRE) :], text
    if "<<" not in golden:
        return golden == actual, ""
    pattern, checks = line_pattern(golden)
    m = pattern.match(actual)
    if not m:
        return False, "layout"
    for text, check in zip(m.groups(), checks):
        if check is None:
            continue
        fmt, ref, tol = check
        try:
            value = float(text)
        except ValueError:
            return False, "[%s] is no number" % text
        if abs(value - ref) > tol:
            return False, "%s is not within %s of %s" % (text.strip(), tol, ref)
    return True, ""


def heading_pairs(golden):
    """Each table heading of the golden block (a line followed by its
    underline of dashes) and how often the block holds it."""
    pairs = {}
    for i in range(len(golden) - 1):
        under = golden[i + 1].strip()
        if under and set(under) == {"-"} and golden[i].strip():
            pairs[(golden[i], golden[i + 1])] = pairs.get((golden[i], golden[i + 1]), 0) + 1
    return pairs


def drop_repeated_headings(golden, actual):
    pairs = heading_pairs(golden)
    seen = {}
    kept = []
    i = 0
    while i < len(actual):
        pair = (actual[i], actual[i + 1]) if i + 1 < len(actual) else None
        if pair in pairs:
            seen[pair] = seen.get(pair, 0) + 1
            if seen[pair] > pairs[pair]:
                i += 2
                continue
        kept.append(actual[i])
        i += 1
    return kept


def compare(golden, actual):
    """Returns a list of failure texts."""
    actual = drop_repeated_headings(golden, actual)
    gi = 0
    ai = 0
    while gi < len(golden):
        if golden[gi] == "<<SKIP>>":
            gi += 1
            if gi == len(golden):
                return []
            while ai < len(actual) and not line_matches(golden[gi], actual[ai])[0]:
                ai += 1
            continue
        if ai >= len(actual):
            return ["missing line %d: [%s]" % (gi + 1, golden[gi])]
        ok, why = line_matches(golden[gi], actual[ai])
        if not ok:
            return ["line %d: expected [%s]\n          got [%s] %s" % (gi + 1, golden[gi], actual[ai], why)]
        gi += 1
        ai += 1
    if ai < len(actual):
        return ["extra line: [%s]" % actual[ai]]
    return []


def blocks(output_lines, commands):
    """The text after each "print result" echo, up to the next echo."""
    echoes = set(c for c in commands if c.strip())
    found = []
    current = None
    for line in output_lines:
        if line in echoes:
            if current is not None:
                found.append(current)
                current = None
            if line.lower().startswith("print result"):
                current = []
            continue
        if current is not None:
            if line.startswith("Closing input file:"):
                found.append(current)
                current = None
            else:
                current.append(line)
    if current is not None:
        found.append(current)
    return found


def main():
    output, command_file, folder, manifest = sys.argv[1:5]
    with open(output, encoding="latin-1") as f:
        out = f.read().splitlines()
    with open(command_file, encoding="latin-1") as f:
        commands = f.read().splitlines()
    found = blocks(out, commands)
    failures = 0
    with open(manifest, encoding="latin-1") as f:
        entries = [line.split() for line in f if line.strip() and not line.startswith("#")]
    for number, name in entries:
        n = int(number)
        with open(folder + "/" + name, encoding="latin-1") as g:
            golden = g.read().splitlines()
        if n > len(found):
            print("FAILED: %s: report %d was not printed" % (name, n))
            failures += 1
            continue
        for problem in compare(golden, found[n - 1]):
            print("FAILED: %s: %s" % (name, problem))
            failures += 1
    if failures:
        return 1
    print("%d reports match their golden files" % len(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
