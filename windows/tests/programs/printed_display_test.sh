#!/bin/sh
# A display sent to the printer from line mode, as a user does without any
# window: the program writes a PDF file, pdftoppm renders it, and the page
# holds the graph (ink in the picture's band at the bottom of the portrait
# page, none above it).
# Usage: printed_display_test.sh PROGRAM PYTHON
set -e
program=$1
python=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-printed.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# Qt's runtime folder goes with the test's folder.
mkdir -m 700 runtime && XDG_RUNTIME_DIR=$work/runtime && export XDG_RUNTIME_DIR
cat > display.jnl <<'JNL'
create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 150 10
set display destination file
set plot format windows-printer
display distribution ( r s ) density
JNL
"$program" /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=display.jnl < /dev/null > out.txt 2>&1 || {
  cat out.txt
  echo "FAIL: the run ended with an error"
  exit 1
}
grep -q "Plot flushed to printer" out.txt || { cat out.txt; echo "FAIL: no print job"; exit 1; }
[ -f KESTRA-PRINT-001.pdf ] || { ls; echo "FAIL: no PDF file"; exit 1; }
pdftoppm -r 40 -gray -singlefile KESTRA-PRINT-001.pdf page
"$python" - page.pgm <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
# Binary PGM: P5, width, height, maxval, then one byte per pixel.
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
def ink(y0, y1):
    rows = pixels[y0 * w:y1 * w]
    return sum(1 for b in rows if b < 128) / max(1, len(rows))
top, band = ink(0, h // 3), ink(h // 3, h)
print(f"ink above the picture {top:.4f}, in its band {band:.4f}")
if top > 0.0005 or band < 0.01:
    sys.exit("FAIL: the page does not hold the graph where it belongs")
PY
echo "PASS"
