#!/usr/bin/env python3
"""Parses the table printer's semicolon-separated golden file with Python's
csv module and writes what it found to table_csv_parsed.txt.

The golden file table_csv.txt shows each record of the print file ended by
"$"; the table's lines are those holding a ";". Every one of them must parse
into the same number of fields, and none may end with a separator (an empty
last field). The fields are written one row a line, joined by "|", for the
table printer's test to compare its own lines with.
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def main():
    with open(os.path.join(DATA, "table_csv.txt"), encoding="ascii") as f:
        records = [line.rstrip("\n")[:-1] for line in f]
    table = [r for r in records if ";" in r]
    rows = list(csv.reader(table, delimiter=";", quoting=csv.QUOTE_NONE))
    counts = {len(r) for r in rows}
    if len(counts) != 1:
        sys.exit("field counts differ: %s" % sorted(counts))
    for record, row in zip(table, rows):
        if record.endswith(";") or row[-1] == "":
            sys.exit("trailing separator: %r" % record)
    with open(os.path.join(DATA, "table_csv_parsed.txt"), "w", encoding="ascii") as out:
        out.write("# Written by tools/check_table_csv.py: table_csv.txt as Python's csv module reads it\n")
        out.write("# (delimiter \";\"), the fields of each row joined by \"|\".\n")
        for row in rows:
            out.write("|".join(row) + "\n")
    print("%d rows of %d fields" % (len(rows), counts.pop()))


if __name__ == "__main__":
    main()
