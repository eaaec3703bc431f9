#!/usr/bin/env python3
"""Checks that every record of the reports in a semicolon-separated file has
the number of fields its table defines.

  check_csv_fields.py TEST_PROGRAM

runs the test that prints the FORM report of R - S and the analysis settings
to a semicolon-separated file (in a temporary folder, named to it by
KESTRA_REPORT_CSV_DIR), then reads the file with the csv module. The column
headings name the table; a record belongs to the table of the last headings
on its page, or, before any headings on its page, to the table whose headings
come next (a page's first record may precede the headings that its page
control prints).
"""
import csv
import os
import subprocess
import sys
import tempfile

# Column headings of each table and its number of fields; the sensitivity
# table is known by its first four headings (its derivative column is named
# by the caller) and has a field per heading.
TABLES = {
    ('Variable', 'Importance'): 2,                               # IMPFAC
    ('Variable', 'Importance', 'StDv(Imp)'): 3,                  # IMPFAC with deviations
    ('Variable', 'Type', 'Value', 'Prob'): 5,                    # LINTBL (the mark field is unnamed)
    ('Variable', 'Type', 'Value', 'V-space', 'Prob'): 6,         # LINTBL with v-space
    ('Subevent', 'Definition'): 2,                               # CUTTBL
    ('Method', 'Option', 'Value'): 3,                            # ANASET
}
SENMEA = ('Variable', 'Type', 'Parameter', 'Value')


def fields_of_heading(fields):
    """The field count of the table whose headings FIELDS are, or None."""
    names = tuple(f.strip() for f in fields if f.strip())
    if names[:4] == SENMEA and len(names) in (6, 7):
        return len(names)
    return TABLES.get(names)


def main():
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, KESTRA_REPORT_CSV_DIR=folder)
        run = subprocess.run([sys.argv[1], '--gtest_filter=*CsvReportRowsOfRMinusS*'], env=env,
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr)
            return 1
        path = os.path.join(folder, 'report.csv')
        faults = []
        expected = None
        pending = []
        records = 0
        tables = set()

        def check(number, row, count):
            if len(row) != count:
                faults.append('line %d: %d fields, table has %d: %r' % (number, len(row), count, row))

        with open(path, newline='') as f:
            for number, row in enumerate(csv.reader(f, delimiter=';'), 1):
                if any('SUB PAGE:' in field for field in row):
                    expected = None
                    continue
                if len(row) < 2:
                    continue
                count = fields_of_heading(row)
                if count is not None:
                    expected = count
                    tables.add(tuple(f.strip() for f in row if f.strip())[:4])
                    for n, r in pending:
                        check(n, r, count)
                    pending = []
                    continue
                records += 1
                if expected is None:
                    pending.append((number, row))
                else:
                    check(number, row, expected)
        for n, r in pending:
            faults.append('line %d: a record of no table: %r' % (n, r))
        if len(tables) < 4 or records < 10:
            faults.append('too little was printed: tables %r, %d records' % (sorted(tables), records))
        for fault in faults:
            print(fault)
        return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
