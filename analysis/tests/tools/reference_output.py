"""Writing a generated reference file, or checking the checked-in one against
the generator's output (--check), for the generators beside it."""
import sys


def write_or_check(path, text, name):
    if "--check" in sys.argv:
        with open(path) as f:
            ok = f.read() == text
        print(name + (" agrees" if ok else " differs from the generator's output"))
        return 0 if ok else 1
    with open(path, "w") as f:
        f.write(text)
    return 0
