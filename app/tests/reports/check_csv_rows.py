#!/usr/bin/env python3
"""Checks a semicolon-separated print file of result reports: every record
of a table has the field count of that table.

The print module ends each field of a table line with a semicolon (the last
field's is left out), so Python's csv reader with the delimiter ";" splits a
record into its fields. A table's column headings are followed by their
underline, a line of dashes field by field; a record belongs to the table of
the headings before it, or, before any headings, to the first table (a
page's first record may come before the headings its page control prints).
Free lines (titles, summary lines, nomenclature) hold no semicolon.

Usage: check_csv_rows.py <print file> <least number of records>
"""
import csv
import sys


def main():
    name, least = sys.argv[1], int(sys.argv[2])
    with open(name, newline="", encoding="latin-1") as f:
        rows = list(csv.reader(f, delimiter=";"))
    underlines = [i for i, r in enumerate(rows) if len(r) > 1 and all(c.strip() and set(c.strip()) == {"-"} for c in r)]
    if not underlines:
        print("FAILED: %s: no table" % name)
        return 1
    failures = 0
    records = 0
    for i, r in enumerate(rows):
        if len(r) < 2 or i in underlines or i + 1 in underlines:
            continue
        before = [u for u in underlines if u < i]
        table = before[-1] if before else underlines[0]
        records += 1
        if len(r) != len(rows[table]):
            print("FAILED: %s line %d: %d fields, its table (line %d) has %d: %s"
                  % (name, i + 1, len(r), table + 1, len(rows[table]), ";".join(r)))
            failures += 1
    if records < least:
        print("FAILED: %s: %d records, at least %d expected" % (name, records, least))
        failures += 1
    if failures:
        return 1
    print("%s: %d records in %d tables, each with its table's field count" % (name, records, len(underlines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
