#!/usr/bin/python3
"""The command files of the benchmarks' models, shared so that every
benchmark builds the same model the same way: the FORM model of N standard
normal variables summed in blocks (form_commands, as
openturns_comparison.py and command_build.py run it) and the model of N
variables with one formula over all of them (build_commands, as
model_growth.py runs it)."""
import math

LINE = 90  # command lines are continued ("\") beyond this length


def continued(words):
    """The words as one command over lines of at most about LINE characters."""
    lines, current = [], ""
    for word in words:
        if current and len(current) + 1 + len(word) > LINE:
            lines.append(current + " \\")
            current = word
        else:
            current = f"{current} {word}" if current else word
    lines.append(current)
    return "\n".join(lines) + "\n"


def build_commands(n, formula):
    text = "".join(f"create variable x{i} 'variable {i}' distribution normal mean-std 0 1\n" for i in range(1, n + 1))
    if not formula:
        return text + "create event e1 'failure' single x1 > 3\nexit\n"
    arguments = []
    for i in range(1, n + 1):
        arguments += [f"a{i}", f"'x{i}'"]
    total = " + ".join(f"a{i}" for i in range(1, n + 1)).split()
    text += continued(["create", "function", "g", "'margin'", "formula", "("] + arguments +
                      [")", "(", f"'{3 * math.sqrt(n):.12g}", "-", "("] + total + [")'", ")"])
    text += continued(["create", "variable", "m", "'margin'", "function", "g"] + [f"x{i}" for i in range(1, n + 1)])
    return text + "create event e1 'failure' single m < 0\nexit\n"


BLOCK = 50


def form_commands(n):
    """The command file that builds the FORM model of N variables: blocks of
    50 variables summed by one formula, then groups of 10 sums by another
    until at most 10 remain, which the margin's formula takes (every
    command line stays short)."""
    lines = ["create variable x%d 'x%d' distribution normal mean-std 0 1" % (i, i) for i in range(1, n + 1)]

    def summing(name, width):
        terms = ["a%d" % j for j in range(1, width + 1)]
        lines.append("create function %s 'sum of %d' formula ( include %s ) '%s'"
                     % (name, width, " ".join("%s 't'" % t for t in terms), " + ".join(terms)))

    summing("sum50", BLOCK)
    summing("sum10", 10)
    items = ["x%d" % i for i in range(1, n + 1)]
    width, function, level = BLOCK, "sum50", 1
    while len(items) > 10:
        sums = []
        for j in range(0, len(items), width):
            # A short last group takes zeros for its missing terms.
            group = items[j:j + width] + ["0"] * max(0, j + width - len(items))
            name = "s%d_%d" % (level, j // width + 1)
            lines.append("create variable %s '%s' function %s %s" % (name, name, function, " ".join(group)))
            sums.append(name)
        items, width, function, level = sums, 10, "sum10", level + 1
    terms = ["a%d" % j for j in range(1, len(items) + 1)]
    lines.append("create function margin 'capacity less the sum' formula ( include k 'k' %s ) 'k - (%s)'"
                 % (" ".join("%s 't'" % t for t in terms), " + ".join(terms)))
    lines.append("create variable g 'margin' function margin %r %s" % (3.0 * math.sqrt(n), " ".join(items)))
    lines.append("create event fail 'failure' single g < 0")
    lines.append("exit")
    return "\n".join(lines) + "\n"
