#!/usr/bin/python3
"""Writes the wildcard-match fixture for string_kit_test from Python's fnmatch.

Each line: pattern <TAB> text <TAB> case flag <TAB> expected (1 or 0).
In the kit's patterns "*" is any run and "&" exactly one character; every
other character is literal. The expected value comes from a literal reading
of the kit's five matching rules (walk_rules below), in which a "&" right
after "*" takes the next character at once while the star stays pending, so
a pattern ending in "*" and such a run of "&" asks the text to end there.
Every other case is cross-checked against fnmatch.fnmatchcase with "&" given
as "?" and the characters fnmatch would treat specially ("?", "[") enclosed
in brackets. Without the case flag both sides are upper-cased first.

Run: /usr/bin/python3 gen_wildmatch_cases.py > ../data/wildmatch_cases.txt
"""
import fnmatch
import random


def to_fnmatch(pattern):
    out = []
    for c in pattern:
        if c == "*":
            out.append("*")
        elif c == "&":
            out.append("?")
        elif c in "?[":
            out.append("[" + c + "]")
        else:
            out.append(c)
    return "".join(out)


def walk_rules(pattern, text):
    """The five rules, recursion and all, on already case-folded texts."""
    p = t = 0
    star = False
    while True:
        if p == len(pattern):                       # rule 1
            return t == len(text)
        c = pattern[p]
        if c == "*":                                # rule 2
            star = True
            p += 1
            if p == len(pattern):
                return True
        elif c == "&":                              # rule 3
            if t == len(text):
                return False
            p += 1
            t += 1
        elif star:                                  # rule 4
            if t == len(text):
                return False
            while t < len(text):
                if walk_rules(pattern[p:], text[t:]):
                    return True
                t += 1
            return False
        else:                                       # rule 5
            if c != text[t:t + 1]:
                return False
            p += 1
            t += 1


def star_then_trailing_ands(pattern):
    """True where the rules part from fnmatch: the wildcards after the last
    literal character hold a "*" and end with "&"."""
    tail = pattern[len(pattern.rstrip("*&")):]
    return "*" in tail and tail.endswith("&")


def expected(pattern, text, case_flag):
    if not case_flag:
        pattern, text = pattern.upper(), text.upper()
    rules = walk_rules(pattern, text)
    if not star_then_trailing_ands(pattern):
        assert rules == fnmatch.fnmatchcase(text, to_fnmatch(pattern)), (pattern, text)
    return 1 if rules else 0


HAND = [
    ("a*c", "abbc"), ("a&c", "abbc"), ("*", ""), ("A*", "abc"), ("", ""), ("", "a"),
    ("&", ""), ("&", "x"), ("&&", "x"), ("*&", ""), ("*&", "q"), ("&*", "q"),
    ("*&c", "abc"), ("*&c", "c"), ("**", "anything"), ("a**b", "ab"), ("*a", "bba"),
    ("*a", "bbab"), ("a*b*c", "aXbYc"), ("a*b*c", "acb"), ("*.txt", "notes.TXT"),
    ("*.txt", "notes.txt.bak"), ("?", "?"), ("?", "a"), ("[a]", "[a]"), ("[a]", "a"),
    ("a*", "a*"), ("a&", "a&"), ("*x*", "xxx"), ("*ab*ab*", "abab"), ("*ab*ab*", "aba"),
    ("mean-std", "MEAN-STD"), ("M*-S&D", "mean-std"), ("* *", "a b"), ("* *", "ab"),
    ("*&", "abc"), ("abc*&", "abcxy"), ("abc*&", "abcx"), ("*&*&", "abc"), ("*&*&", "ab"),
    ("*&*", "abc"), ("a*&&", "abc"), ("a*&&", "abcd"), ("*&&b", "xxab"),
]


def main():
    rng = random.Random(105)
    cases = []
    for p, t in HAND:
        for flag in (0, 1):
            cases.append((p, t, flag))
    pattern_chars = "aabAB**&&?[-. "
    text_chars = "aabbAB?[-.*& "
    for _ in range(1500):
        p = "".join(rng.choice(pattern_chars) for _ in range(rng.randint(0, 7)))
        t = "".join(rng.choice(text_chars) for _ in range(rng.randint(0, 9)))
        cases.append((p, t, rng.randint(0, 1)))
    # Texts built from the pattern, so that many random cases match.
    for _ in range(1500):
        p = "".join(rng.choice(pattern_chars) for _ in range(rng.randint(1, 7)))
        t = []
        for c in p:
            if c == "*":
                t.append("".join(rng.choice(text_chars) for _ in range(rng.randint(0, 3))))
            elif c == "&":
                t.append(rng.choice(text_chars))
            else:
                t.append(c.swapcase() if rng.random() < 0.3 else c)
        if rng.random() < 0.2 and t:
            t.pop(rng.randrange(len(t)))
        cases.append((p, "".join(t), rng.randint(0, 1)))
    for p, t, flag in cases:
        print("%s\t%s\t%d\t%d" % (p, t, flag, expected(p, t, flag)))


if __name__ == "__main__":
    main()
