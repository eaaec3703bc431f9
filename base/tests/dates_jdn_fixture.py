#!/usr/bin/env python3
"""Writes data/dates_jdn.txt: dates from March 1900 to February 2100 with
their Julian day numbers as Python's calendar gives them, the reference for
the date calculator's day numbers.

Each line: YYYYMMDD, DD-MMM-YYYY and the Julian day number
(date.toordinal() + 1721425). Every 13th day is listed, plus the ends of
the range and the days around the leap days and century turns.
"""
import datetime
import os

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN",
          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def main():
    first = datetime.date(1900, 3, 1)
    last = datetime.date(2100, 2, 28)
    days = set()
    d = first
    while d <= last:
        days.add(d)
        d += datetime.timedelta(days=13)
    for y, m, dd in [(1900, 3, 1), (1900, 12, 31), (1901, 1, 1), (1904, 2, 29), (1904, 3, 1),
                     (1999, 12, 31), (2000, 1, 1), (2000, 2, 28), (2000, 2, 29), (2000, 3, 1),
                     (2010, 11, 8), (2010, 11, 1), (2099, 12, 31), (2100, 1, 1), (2100, 2, 28)]:
        days.add(datetime.date(y, m, dd))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "dates_jdn.txt")
    with open(out, "w") as f:
        for d in sorted(days):
            f.write("%04d%02d%02d %02d-%s-%04d %d\n" % (
                d.year, d.month, d.day, d.day, MONTHS[d.month - 1], d.year, d.toordinal() + 1721425))


if __name__ == "__main__":
    main()
