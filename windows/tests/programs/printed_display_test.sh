#!/bin/sh
# A display sent to the printer from line mode, as a user does without any
# window: the program writes a PDF file named after the plot name (the
# model's name unless set), pdftoppm renders it, and the page holds the
# graph, centred on the sheet.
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
grep -q "Printed to file: m-001.pdf" out.txt || { cat out.txt; echo "FAIL: the file is not named"; exit 1; }
[ -f m-001.pdf ] || { ls; echo "FAIL: no PDF file"; exit 1; }
pdftoppm -r 40 -gray -singlefile m-001.pdf page
"$python" - page.pgm <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
# Binary PGM: P5, width, height, maxval, then one byte per pixel.
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pixels = parts[4]
rows = [y for y in range(h) if any(b < 128 for b in pixels[y * w:(y + 1) * w])]
if not rows:
    sys.exit("FAIL: the page is blank")
top, bottom = rows[0], h - 1 - rows[-1]
print(f"white above the picture {top} rows, below it {bottom}")
if abs(top - bottom) > 2 or rows[-1] - rows[0] < h // 2:
    sys.exit("FAIL: the page does not hold the graph where it belongs")
PY

# Each job is a whole file when it ends, numbered; a job whose file cannot be
# written (a folder in its way; a full disk where the test may mount one) is
# a failed command with one clear message, and leaves no file.
printf 'display distribution ( s ) density\n' >> display.jnl
rm -f m-*.pdf m.*
mkdir m-001.pdf
"$program" /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=display.jnl < /dev/null > blocked.txt 2> blocked.err && {
  cat blocked.txt
  echo "FAIL: a print job that could not be written ended with code 0"
  exit 1
}
grep -q "Cannot write print file" blocked.txt && grep -q "m-001.pdf: Is a directory" blocked.txt || {
  cat blocked.txt
  echo "FAIL: no clear message for the folder in the way"
  exit 1
}
if grep -q "QPainter" blocked.err; then echo "FAIL: the painter's complaints on standard error"; exit 1; fi
# The job's loss has been told: the printer's close at the end claims no flush.
if grep -q "Plot flushed to printer" blocked.txt; then cat blocked.txt; echo "FAIL: a lost job said flushed"; exit 1; fi
rmdir m-001.pdf
rm -f m.*
"$program" /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=display.jnl < /dev/null > two.txt 2>&1
for n in 001 002; do
  grep -q "Printed to file: m-$n.pdf" two.txt || { cat two.txt; echo "FAIL: job $n not named"; exit 1; }
  tail -c 8 "m-$n.pdf" | grep -q "%%EOF" || { echo "FAIL: job $n not complete"; exit 1; }
done
# The full disk is a folder of its own under /tmp: the plot name that puts
# the print files there must fit its 80-character field whatever TMPDIR is.
full=$(mktemp -d /tmp/kp.XXXXXX)
trap 'umount "$full" 2>/dev/null || true; rm -rf "$work" "$full"' EXIT
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=12k tmpfs "$full" 2>/dev/null; then
  # The print files go where the plot name puts them: onto the full disk.
  sed "s|^display |set plot name '$full/f'\\ndisplay |" display.jnl > "$full/display.jnl"
  (cd "$full" && "$program" /INTERFACE=LINE "/PREFIX=$work/" /NAME=f /STATUS=NEW /COMMAND-FILE=display.jnl \
    < /dev/null > "$work/full.txt" 2>&1) && { cat full.txt; echo "FAIL: a full disk ended with code 0"; exit 1; }
  grep -q "$full/f-001.pdf: No space left on device" full.txt || {
    cat full.txt
    echo "FAIL: no clear message for the full disk"
    exit 1
  }
  if ls "$full"/f-*.pdf > /dev/null 2>&1; then echo "FAIL: a cut print file is left"; exit 1; fi
  umount "$full"
  echo "full disk: refused clearly"
fi
# Started where no session names a runtime folder (cron, ssh, a container),
# the program makes a private one for the run, says nothing of it, and
# leaves nothing in the temporary folder when it ends.
rm -f m-*.pdf m.*
mkdir quiet-tmp
(unset XDG_RUNTIME_DIR; TMPDIR=$work/quiet-tmp "$program" /INTERFACE=LINE /NAME=m /STATUS=NEW \
  /COMMAND-FILE=display.jnl < /dev/null > quiet.txt 2>&1) || { cat quiet.txt; echo "FAIL: the run failed"; exit 1; }
grep -q "Printed to file: m-001.pdf" quiet.txt || { cat quiet.txt; echo "FAIL: no print job"; exit 1; }
if grep -q "XDG_RUNTIME_DIR" quiet.txt; then cat quiet.txt; echo "FAIL: Qt's runtime-folder warning"; exit 1; fi
left=$(ls -A quiet-tmp)
[ -z "$left" ] || { echo "FAIL: left in TMPDIR: $left"; exit 1; }
echo "PASS"
