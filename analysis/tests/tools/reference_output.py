"""Writing a generated reference file, or checking the checked-in one against
the generator's output (--check: text exactly, numbers within the tolerance
the generator states), for the generators beside it."""
import pathlib
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "scripts"))
import reference_check  # noqa: E402


def write_or_check(path, text, name, rel=reference_check.DEFAULT_REL, floor=0.0, exact=False):
    if "--check" in sys.argv:
        ok = reference_check.check_file(path, text, rel=rel, floor=floor, exact=exact)
        if ok:
            print(name + " agrees")
        return 0 if ok else 1
    with open(path, "w") as f:
        f.write(text)
    return 0
