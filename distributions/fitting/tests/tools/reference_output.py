"""What the fitting tests' reference generators share: a data row of values,
weights and numbers in the layout the tests read, and the write of the
generated .inc file into ../data (or, with --check, its comparison)."""
import os
import sys


def data_row(x, w, nums):
    xs = ", ".join(repr(float(a)) for a in x)
    ws = ", ".join(repr(float(a)) for a in w)
    ns = ", ".join(repr(float(a)) for a in nums)
    return f"    {{{{{xs}}},\n     {{{ws}}},\n     {ns}}},"


def write_or_check(name, out):
    text = "\n".join(out) + "\n"
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", name)
    if "--check" in sys.argv:
        with open(path) as f:
            sys.exit(0 if f.read() == text else 1)
    with open(path, "w") as f:
        f.write(text)
