"""What the fitting tests' reference generators share: a data row of values,
weights and numbers in the layout the tests read, and the write of the
generated .inc file into ../data (or, with --check, its comparison: text
exactly, numbers within the tolerance the generator states, since NumPy's
and the C library's last bits differ between processors)."""
import os
import pathlib
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[4] / "scripts"))
import reference_check  # noqa: E402

# An optimiser stops where the rounding of the likelihood hides its slope, so
# a last-bit change of NumPy's or the C library's results (another
# processor) moves a Nelder-Mead or bounded minimum: by up to 2e-7 relative
# when those results are moved one unit at random. The references of
# optimised fits are compared to ten times that, values near zero to an
# absolute 1e-8.
OPTIMISED = dict(rel=2e-6, floor=1e-8)


def data_row(x, w, nums):
    xs = ", ".join(repr(float(a)) for a in x)
    ws = ", ".join(repr(float(a)) for a in w)
    ns = ", ".join(repr(float(a)) for a in nums)
    return f"    {{{{{xs}}},\n     {{{ws}}},\n     {ns}}},"


def write_or_check(name, out, rel=reference_check.DEFAULT_REL, floor=0.0):
    text = "\n".join(out) + "\n"
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", name)
    if "--check" in sys.argv:
        sys.exit(0 if reference_check.check_file(path, text, rel=rel, floor=floor) else 1)
    with open(path, "w") as f:
        f.write(text)
