#!/usr/bin/env python3
"""Writes the page writer's golden files from hand-computed column positions.

Every position below is worked out by hand from the page layout rules (the
effective width w, the heading columns, the page-number fields), not taken
from the program's output. Each record is written followed by "|" so that
trailing blanks are visible and survive editors; a record holding only the
form-feed character is written as "<FF>". Date and time show as DD-MMM-YYYY
and hh:mm:ss (hh:mm on a 79-column page): the test masks them the same way.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")


def line(width, *pieces):
    """A heading line of `width` blanks with (column, text) pieces, columns from 1."""
    chars = [" "] * width
    for column, text in pieces:
        for i, ch in enumerate(text):
            chars[column - 1 + i] = ch
    return "".join(chars)


def trimmed(text, limit):
    t = text[:limit].rstrip(" ")
    return t if t else " "


def write(name, records):
    with open(os.path.join(DATA, name), "w") as f:
        for r in records:
            f.write(("<FF>" if r == "\f" else r) + "|\n")


def normal_page():
    # 132 characters per line, normal class: w = 132.
    # Main line 1: "DATE: " 1-6, date 7-17, "TIME: " 19-24, time 25-32,
    # text from 36, "PAGE: " in w-11..w-6 = 121..126, page number right-justified in
    # 126..131. Sub heading: text from 36, "SUB PAGE: " in w-15..w-6 = 117..126,
    # sub-page number in 126..131.
    def main1(page):
        return line(132, (1, "DATE: "), (7, "DD-MMM-YYYY"), (19, "TIME: "), (25, "hh:mm:ss"),
                    (36, "KESTRA TEST REPORT"), (121, "PAGE: "), (132 - len(str(page)), str(page)))

    main2 = line(132, (36, "Second main line"))

    def sub1(page):
        return line(132, (36, "Table 1: results"), (117, "SUB PAGE: "), (132 - len(str(page)), str(page)))

    tab1 = line(1310, (1, "  Name      Value"))
    tab2 = line(1310, (1, "  ----      -----"))

    r = []
    # NEWPAG(0, 1): form feed, main block and separator, sub block and separator,
    # table heading; 7 lines used. Heading lines trimmed, at most 131.
    r += ["\f", " " + trimmed(main1(1), 131), " " + trimmed(main2, 131), "  ",
          " " + trimmed(sub1(1), 131), "  ", " " + trimmed(tab1, 131), " " + trimmed(tab2, 131)]
    # Seven rows fill the 14-line page.
    r += [" row %d" % i for i in range(1, 8)]
    # Row 8 finds the page full: CHGPAG(0) writes every heading line with its
    # first min(132, 131) = 131 characters, trailing blanks included, no
    # separators, the table heading always.
    r += ["\f", " " + main1(2)[:131], " " + main2[:131], " " + sub1(2)[:131], " " + tab1[:131], " " + tab2[:131]]
    r += [" row 8"]
    # NEWPAG(3, 2) with 6 lines used: 3 + 6 < 14, the table heading is repeated.
    r += [" " + trimmed(tab1, 131), " " + trimmed(tab2, 131)]
    # A 140-character line: CHGPAG(5) (5 + 8 < 14, no break), the warning
    # block (three empty records first), then the first 131 characters.
    r += ["", "", "", "  ***WARNING*** FROM PRINT MODULE. ",
          " NEXT LINE HAS  140 CHARACTERS - TRUNCATED TO 132"]
    r += [" " + ("0123456789" * 14)[:131]]
    # NEWPAG(0, 0): a new page without the table heading.
    r += ["\f", " " + trimmed(main1(3), 131), " " + trimmed(main2, 131), "  ",
          " " + trimmed(sub1(3), 131), "  "]
    r += [" last row"]
    write("page_writer_normal.txt", r)


def narrow_page():
    # 79 characters per line: w = 79. Main text in 19..66, "PAGE: " in
    # 68..73, page number in 73..78; date in 1..11 and hours and minutes in
    # 13..17 (no DATE:/TIME: labels). Sub text from 19, "SUB PAGE: " in
    # 64..73, sub-page number in 73..78. Two line feeds: every written line is
    # followed by one record holding a single blank.
    main1 = line(132, (1, "DD-MMM-YYYY"), (13, "hh:mm"), (19, "NARROW REPORT"), (68, "PAGE: "), (78, "1"))
    sub1 = line(132, (19, "Sub heading"), (64, "SUB PAGE: "), (78, "1"))
    r = ["\f", " " + trimmed(main1, 79), "  ", " " + trimmed(sub1, 79), "  ", " col", " first", " ", " second", " "]
    write("page_writer_narrow.txt", r)


def wide_page():
    # Wide class with 200 characters per line: w = 131. Main text from 36 up to
    # w - 50 = 81 characters, "PAGE: " in 120..125, page number in 125..130;
    # the table heading line is written up to the characters per line (200);
    # text lines keep up to 200 characters.
    main1 = line(132, (1, "DATE: "), (7, "DD-MMM-YYYY"), (19, "TIME: "), (25, "hh:mm:ss"),
                 (36, "W" * 81), (120, "PAGE: "), (130, "1"))
    tab1 = line(1310, (1, "T" * 190))
    r = ["\f", " " + trimmed(main1, 131), "  ", " " + trimmed(tab1, 200), " " + "x" * 200]
    write("page_writer_wide.txt", r)


if __name__ == "__main__":
    normal_page()
    narrow_page()
    wide_page()
    sys.exit(0)
