#!/usr/bin/env python3
"""Writes the run banner's golden files from hand-computed rows and columns.

Each row and column below is worked out by hand from the banner's layout rules
(box rows T, N, D, B; columns from 40 - n, 40 - d div 2, 65 - w div 2; the
identification block at x1 and x2); the comments show the arithmetic. The
product-word picture and the letter shapes are the banner's own designs and
are copied here. Rows are written as the banner writes them: cut at the
layout's width and after the last non-blank, at least one character.
Placeholders: DD-MMM-YYYY and hh:mm:ss (the test masks today's date and time
the same way), and {CPU}, {SYS}, {USER}, {INST} at the ends of rows, which the
test fills with this machine's answers; a row holding {USER} becomes a blank
row when the machine gives no user name.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")

PICTURE_COMPACT = [
    "**",
    "**",
    "**",
    "**    **       ******       ** ****      **    **        ******",
    "**   **       **    **      ****  **     **    **             **",
    "**  **        **    **      **            **  **         *******",
    "*****         **    **      **            **  **        **    **",
    "**  **        **    **      **             ****         **    **",
    "**   **       **    **      **             ****         **   ***",
    "**    **       ******       **              **           **** **",
]
PICTURE_LONG = [
    "**",
    "**",
    "**",
    "**    **        ******        ** ****       **    **         ******",
    "**   **        **    **       ****  **      **    **              **",
    "**  **         **    **       **             **  **          *******",
    "*****          **    **       **             **  **         **    **",
    "**  **         **    **       **              ****          **    **",
    "**   **        **    **       **              ****          **   ***",
    "**    **        ******        **               **            **** **",
]
GLYPHS = {
    "K": ["XX  XX", "XX XX ", "XXXX  ", "XXX   ", "XXXX  ", "XX XX ", "XX  XX"],
    "E": ["XXXXXXX", "XX     ", "XX     ", "XXXXX  ", "XX     ", "XX     ", "XXXXXXX"],
    "S": [" XXXXX ", "XX   XX", "XX     ", " XXXXX ", "     XX", "XX   XX", " XXXXX "],
    "T": ["XXXXXXX", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  "],
    "R": ["XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX XX  ", "XX  XX ", "XX   XX"],
    "A": ["  XXX  ", " XX XX ", "XX   XX", "XX   XX", "XXXXXXX", "XX   XX", "XX   XX"],
}


class Page:
    def __init__(self):
        self.rows = [[" "] * 131 for _ in range(70)]

    def put(self, row, col, text):
        for i, ch in enumerate(text):
            self.rows[row - 1][col - 1 + i] = ch

    def box(self, top, bottom, left, right, edge_rows, edge_cols):
        for r in edge_rows:
            self.put(r, left, "*" * (right - left + 1))
        for r in range(top, bottom + 1):
            for c in edge_cols:
                self.put(r, c, "*")

    def write(self, name, last_row, width):
        with open(os.path.join(DATA, name), "w") as f:
            for r in range(last_row):
                t = "".join(self.rows[r])[:width].rstrip(" ")
                f.write((t if t else " ") + "\n")


def ident_block(page, r, x1, x2, version="1.0-01", date="2026-12-13", tag="GCC-13"):
    page.put(r, x1, "Program id   : " + version)
    page.put(r, x2, "Computer         : {CPU}")
    page.put(r + 1, x1, "Release date : " + date)
    page.put(r + 1, x2, "Impl. update     : " + tag)
    page.put(r + 2, x1, "Access time  : DD-MMM-YYYY hh:mm:ss")
    page.put(r + 2, x2, "Operating system : {SYS}")
    page.put(r + 3, x1, "User id      : {USER}")
    page.put(r + 4, x2, "Installation     : {INST}")


NAME_SPACED = "K E S T R A"  # n = 6


def short():
    # SHORT: e = 0, compact picture on rows 4..13 from column 7.
    # T = 16, N = 18, name from 40 - 6 = 34; 6 + 44 = 50 > 40: L = 29, R = 50.
    # "Reliable": d = 8, D = 20, from 40 - 4 = 36; 8 - 4 + 45 = 49, not > 50.
    # B = 22; k = 24; r = k + 2 = 26; x1 = 3, x2 = 43. No remark: last = r + 4
    # = 30; p = 32; no local addresses; rows 1..34 are written.
    p = Page()
    for i, row in enumerate(PICTURE_COMPACT):
        p.put(4 + i, 7, row)
    p.put(18, 34, NAME_SPACED)
    p.put(20, 36, "Reliable")
    p.box(16, 22, 29, 50, (16, 22), (29, 50))
    ident_block(p, 26, 3, 43)
    p.write("banner_short.txt", 34, 79)


def short_small():
    # SHORT/SMALL: e = 0. "K  O  R  V  A" on row 5 from 33; T = 3, N = 7,
    # L = 28, R = 51; name from 34 (6 + 44 = 50, not > 51).
    # "Probabilistic analysis": d = 22, D = 9, from 40 - 11 = 29;
    # 22 - 11 + 45 = 56 > 51: L = 35 - 11 = 24, R = 56. B = 11, k = 13, r = 15;
    # last = 19, p = 21, rows 1..23.
    p = Page()
    p.put(5, 33, "K  O  R  V  A")
    p.put(7, 34, NAME_SPACED)
    p.put(9, 29, "Probabilistic analysis")
    p.box(3, 11, 24, 56, (3, 11), (24, 56))
    ident_block(p, 15, 3, 43)
    p.write("banner_short_small.txt", 23, 79)


REMARK_120 = ("Notes " * 20)[:120]  # no blank at its end


def narrow():
    # NARROW: e = 1, row 1 "1"; picture on rows 4..13; T = 20, N = 22, name
    # from 34, L = 29, R = 50; D = 24 ("Reliable" from 36), B = 26;
    # k = 26 + 2 + 2 = 30; r = 30 + 2 + 2 = 34 (rows 34..38).
    # Remark of 120: q = 34 + 6 + 1 = 41, pieces of 50, 50, 20 on rows 42..44
    # from column 6; last = 44; p = 44 + 2 + 1 = 47; rows 1..49.
    p = Page()
    p.put(1, 1, "1")
    for i, row in enumerate(PICTURE_COMPACT):
        p.put(4 + i, 7, row)
    p.put(22, 34, NAME_SPACED)
    p.put(24, 36, "Reliable")
    p.box(20, 26, 29, 50, (20, 26), (29, 50))
    ident_block(p, 34, 3, 43)
    p.put(41, 3, "Special notes for this program version :")
    p.put(42, 6, REMARK_120[0:50])
    p.put(43, 6, REMARK_120[50:100])
    p.put(44, 6, REMARK_120[100:120])
    p.write("banner_narrow.txt", 49, 79)


def narrow_small():
    # NARROW/SMALL: e = 1; the word on row 6 from 33; T = 3, N = 9 (name from
    # 34), L = 28, R = 51; D = N + 3 = 12 (description from 29, L = 24, R = 56);
    # B = D + 3 = 15; k = 15 + 4 = 19; r = 23; last = 27; p = 30; rows 1..32.
    p = Page()
    p.put(1, 1, "1")
    p.put(6, 33, "K  O  R  V  A")
    p.put(9, 34, NAME_SPACED)
    p.put(12, 29, "Probabilistic analysis")
    p.box(3, 15, 24, 56, (3, 15), (24, 56))
    ident_block(p, 23, 3, 43)
    p.write("banner_narrow_small.txt", 32, 79)


DESC_200 = "1234567890" * 8 + "abcdefghij" * 8 + "ABCDEFGHIJ" * 4


def long():
    # LONG: e = 1; picture (long copy) on rows 7..16 from 32.
    # KESTRA in large letters: K 6 + E, S, T, R, A 7 each + 5 gaps of 2 = 51 = w;
    # 65 - 25 = 40 > 1: the letters start at column 40, rows 24..30.
    # L = 58 - 25 = 33, R = 51 - 25 + 72 = 98.
    # Description of 200: d = 80 on row 33 from 65 - 40 = 25; 40 + 71 = 111 > 98:
    # L = 58 - 40 = 18, R = 40 + 72 = 112. Box rows 20, 21, 36, 37 from 18 to 112,
    # columns 18, 19, 111, 112 on rows 20..37. k = 40: characters 81..160 (f = 80)
    # on row 40 from 25; k = 42; r = 42 + 4 = 46; x1 = 16, x2 = 80.
    # Remark "Test build": q = 46 + 7 = 53, the piece on row 54 from 19; last =
    # 54; p = 57: characters 161..200 from 16; local addresses on rows 58, 59
    # from 19; rows 1..61.
    p = Page()
    p.put(1, 1, "1")
    for i, row in enumerate(PICTURE_LONG):
        p.put(7 + i, 32, row)
    col = 40
    for ch in "KESTRA":
        g = GLYPHS[ch]
        for i in range(7):
            p.put(24 + i, col, g[i].replace("X", "*"))
        col += len(g[0]) + 2
    p.put(33, 25, DESC_200[0:80])
    p.box(20, 37, 18, 112, (20, 21, 36, 37), (18, 19, 111, 112))
    p.put(40, 25, DESC_200[80:160])
    ident_block(p, 46, 16, 80)
    p.put(53, 16, "Special notes for this program version :")
    p.put(54, 19, "Test build")
    p.put(57, 16, DESC_200[160:200])
    p.put(58, 19, "alpha.example")
    p.put(59, 19, "beta.example")
    p.write("banner_long.txt", 61, 131)


if __name__ == "__main__":
    short()
    short_small()
    narrow()
    narrow_small()
    long()
