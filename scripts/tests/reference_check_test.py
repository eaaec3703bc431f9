#!/usr/bin/env python3
"""Tests of scripts/reference_check.py on a kept reference of the tree (the
distribution graphs' table, 17-digit values from SciPy): a value moved by
one unit in its last place passes, one moved by 1e-9 relative fails, as do
a changed word, a missing number and a missing file; the report names the
line, both values and their relative difference; exact mode compares the
digits; hexadecimal floating literals count as numbers.

Run: reference_check_test.py [REPOSITORY]"""
import io
import math
import os
import pathlib
import re
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
sys.path.insert(0, str(ROOT / "scripts"))
import reference_check  # noqa: E402

KEPT = ROOT / "app" / "displays" / "tests" / "distributions" / "distribution_references.inc"
# The value that differed in its last digit on another processor.
VALUE = "0.0022159242059690042"


def replace_first(text, old, new):
    at = text.index(old)
    return text[:at] + new + text[at + len(old) :], text[:at].count("\n") + 1


def ulp_neighbour(token):
    """The next double above a nonzero value (a zero stays: its neighbour
    is a subnormal, no rounding of a computed value)."""
    value = float(token)
    return repr(math.nextafter(value, math.inf)) if value != 0 else token


class ReferenceCheckTest(unittest.TestCase):
    def setUp(self):
        self.kept = KEPT.read_text()
        self.assertIn(VALUE, self.kept)

    def check(self, computed, **rule):
        out = io.StringIO()
        ok = reference_check.check_text("distribution_references.inc", self.kept, computed, out=out, **rule)
        return ok, out.getvalue()

    def test_the_same_text_passes(self):
        self.assertEqual(self.check(self.kept), (True, ""))

    def test_every_value_one_unit_in_the_last_place_off_passes(self):
        moved = reference_check.NUMBER.sub(lambda m: ulp_neighbour(m.group()), self.kept)
        self.assertNotEqual(moved, self.kept)
        self.assertEqual(self.check(moved), (True, ""))

    def test_the_value_seen_on_another_processor_passes(self):
        computed, _ = replace_first(self.kept, VALUE, "0.0022159242059690038")
        self.assertTrue(self.check(computed)[0])

    def test_a_value_moved_by_1e_9_relative_fails_and_is_reported(self):
        moved = repr(float(VALUE) * (1 + 1e-9))
        computed, line = replace_first(self.kept, VALUE, moved)
        ok, report = self.check(computed)
        self.assertFalse(ok)
        self.assertIn("line %d: kept %s, computed %s, relative difference 1e-09" % (line, VALUE, moved), report)

    def test_a_changed_word_fails_and_is_reported(self):
        computed, line = replace_first(self.kept, "lower bound", "upper bound")
        ok, report = self.check(computed)
        self.assertFalse(ok)
        self.assertIn("line %d: kept text" % line, report)
        self.assertIn("upper bound", report)

    def test_a_missing_or_extra_number_fails(self):
        computed, _ = replace_first(self.kept, VALUE + ", ", "")
        self.assertFalse(self.check(computed)[0])
        self.assertFalse(self.check(self.kept + "0.5\n")[0])
        self.assertFalse(self.check(self.kept[: self.kept.rindex("}")])[0])

    def test_a_number_for_a_word_fails(self):
        computed, _ = replace_first(self.kept, VALUE, "nan")
        self.assertFalse(self.check(computed)[0])

    def test_the_floor_admits_tiny_differences_near_zero_only(self):
        self.assertTrue(reference_check.check_text("t", "{1e-17, 2}", "{-3e-17, 2}", floor=1e-16))
        self.assertFalse(reference_check.check_text("t", "{1e-17, 2}", "{-3e-17, 2}", out=io.StringIO()))
        self.assertFalse(reference_check.check_text("t", "{1e-15, 2}", "{1e-17, 2}", floor=1e-16, out=io.StringIO()))

    def test_exact_mode_compares_the_digits(self):
        computed = reference_check.NUMBER.sub(lambda m: ulp_neighbour(m.group()), self.kept)
        self.assertFalse(self.check(computed, exact=True)[0])
        self.assertTrue(self.check(self.kept, exact=True)[0])
        self.assertFalse(reference_check.check_text("t", "x 1.0", "x 1", exact=True, out=io.StringIO()))

    def test_digits_inside_words_are_text_and_literals_are_numbers(self):
        tokens = [t for number, t, _ in reference_check.tokens("kRef2[] = {-0x1.8p+1, 0x1F, 12u, 1.5F, 2e-3};")
                  if number]
        self.assertEqual(tokens, ["-0x1.8p+1", "12", "1.5", "2e-3"])
        self.assertTrue(reference_check.check_text("t", "{-0x1.8000000000000p+1}", "{-0x1.8000000000001p+1}"))
        self.assertFalse(reference_check.check_text("t", "kRef2", "kRef3", out=io.StringIO()))

    def test_a_missing_file_fails_and_the_command_line_compares_two_files(self):
        with tempfile.TemporaryDirectory() as folder:
            out = io.StringIO()
            self.assertFalse(reference_check.check_file(os.path.join(folder, "none.inc"), self.kept, out=out))
            self.assertIn("none.inc is missing", out.getvalue())
            moved = os.path.join(folder, "moved.inc")
            pathlib.Path(moved).write_text(re.sub(re.escape(VALUE), "0.0022159242059690038", self.kept))
            saved, sys.stdout = sys.stdout, io.StringIO()
            try:
                self.assertEqual(reference_check.main([str(KEPT), moved]), 0)
                self.assertEqual(reference_check.main([str(KEPT), moved, "--exact"]), 1)
                self.assertEqual(reference_check.main([str(KEPT), moved, "--rel", "1e-17"]), 1)
            finally:
                sys.stdout = saved


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
