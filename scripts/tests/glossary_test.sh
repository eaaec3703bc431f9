#!/bin/sh
# The glossary script on a small tree: a header declaring two DS routines
# (a family with a meaning) and a note with the glossary's markers. The check
# fails before the section is written, passes once written, fails when the
# section is edited by hand or when a new family of ten routines has no
# meaning, and never counts names in comments or in tests.
set -e
script=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/glossary.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/database/tests" "$tree/docs"
printf '// Records.\n#pragma once\nvoid DSRECN(int n);\nint DSFIND(const char* key);\n// DSNOTE(1) in a comment\n' \
  > "$tree/database/records.hpp"
printf '// A test header.\n#pragma once\nvoid DSTEST(int n);\n' > "$tree/database/tests/fixture.hpp"
printf '# Note\n\n<!-- glossary: written by scripts/glossary.py, do not edit by hand -->\n<!-- glossary end -->\n' \
  > "$tree/docs/architecture.md"

expect() {  # expect <exit code> <text in the output, or ""> <what>
  set +e
  out=$(python3 "$script" "$tree" --check)
  code=$?
  set -e
  if [ "$code" -ne "$1" ] || ! printf '%s\n' "$out" | grep -qF "$2"; then
    printf 'FAIL (%s): exit %s, output:\n%s\n' "$3" "$code" "$out"
    exit 1
  fi
}

expect 1 "the glossary is out of date" "section not written yet"
python3 "$script" "$tree"
grep -qF '| `DS` | 2 | `database/` 2 |' "$tree/docs/architecture.md" || {
  echo "FAIL: the DS row does not count DSRECN and DSFIND alone"; cat "$tree/docs/architecture.md"; exit 1; }
expect 0 "" "section as written"

# A small prefix is no family but is named, with its routine and folder.
printf '// Glyphs.\n#pragma once\nvoid GLYPH(int n);\n' > "$tree/database/glyphs.hpp"
expect 1 "the glossary is out of date" "a new small prefix"
python3 "$script" "$tree"
grep -qF '| `GL` | `GLYPH` | `database/` |' "$tree/docs/architecture.md" || {
  echo "FAIL: the small prefix GL is not named"; cat "$tree/docs/architecture.md"; exit 1; }
expect 0 "" "small prefix written"

sed -i 's/| `DS` | 2 |/| `DS` | 3 |/' "$tree/docs/architecture.md"
expect 1 "the glossary is out of date" "section edited by hand"
python3 "$script" "$tree"

for i in 0 1 2 3 4 5 6 7 8 9; do printf 'void QQRUN%s(int n);\n' "$i"; done > "$tree/database/queue.hpp"
expect 1 "prefix QQ: a family with no meaning" "a new family without a meaning"
echo "glossary check: all cases behave"
