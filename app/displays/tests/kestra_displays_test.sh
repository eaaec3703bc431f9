#!/bin/sh
# The display commands as a user runs them: a display refused on the screen
# window says how to draw into the plot file; a display and its "Plot" into a
# PostScript plot file, the file read by Ghostscript; "Plot" in a later run
# replays the display remembered in the model; a plot file that cannot be
# opened and a display that can no longer be drawn are failures of the run,
# never "written".
# Usage: kestra_displays_test.sh <program> <data folder>
. "$(dirname "$0")/../../tests/tools/process_test.sh"
process_test_start displays "$@"

to_file="set display destination file
set plot format postscript
set plot name 'pic'"

# runs <name> <NEW|OLD> <commands>: the commands and exit on model m1.
runs() {
  printf '%s\nexit\n' "$3" >"$1.jnl"
  "$program" /INTERFACE=LINE /NAME=m1 "/STATUS=$2" "/COMMAND-FILE=$1.jnl" </dev/null >"$1.out" 2>&1
  rc=$?
}
ps_pages() { grep -c '^%%Page:' "$1"; }

# The screen window: refused with the way to the plot file, the run failed.
runs screen NEW "$(cat "$data/event_display.jnl")
display event u single"
[ $rc -eq 1 ] || fail "screen: exit code $rc"
expect_in screen.out 'This program cannot draw on device 72' "screen"
expect_in screen.out 'To draw displays into the plot file:' "screen"
expect_in screen.out 'set display destination file' "screen"
[ ! -e pic.PS ] || fail "screen: a plot file was made"

# Into the plot file: the display is page 1, its "Plot" page 2.
runs display NEW "$(cat "$data/event_display.jnl")
$to_file
display event u single
plot"
[ $rc -eq 0 ] || fail "display: exit code $rc"
expect_once display.out 'The display has been written to the plot file.' "display"
[ "$(ps_pages pic.PS)" = 2 ] || fail "display: $(ps_pages pic.PS) pages in the plot file"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage pic.PS >gs.out 2>&1 || fail "display: Ghostscript refuses the plot file"

# A later run replays the display remembered in the model.
rm -f pic.PS
runs later OLD "plot"
[ $rc -eq 0 ] || fail "later: exit code $rc"
expect_once later.out 'The display has been written to the plot file.' "later"
[ "$(ps_pages pic.PS)" = 1 ] || fail "later: the plot file has not one page"

# A plot file that cannot be opened: said, not written, the run failed.
runs unwritable OLD "set plot prefix 'no such folder/'
plot"
[ $rc -eq 1 ] || fail "unwritable: exit code $rc"
expect_in unwritable.out 'Pictor error: Cannot open plot file' "unwritable"
expect_in unwritable.out 'Cannot write the display to the plot file.' "unwritable"
expect_not_in unwritable.out 'The display has been written to the plot file.' "unwritable"

# A prefix longer than the setting holds is refused whole, never cut to
# another folder that is then written.
long_prefix=$(printf 'a-folder-name-long-enough-%.0s' 1 2 3 4)/
runs long OLD "set plot prefix '$long_prefix'
plot"
[ $rc -eq 1 ] || fail "long: exit code $rc"
expect_in long.out 'A file or folder name is never cut' "long"
expect_not_in long.out 'has been truncated' "long"
expect_not_in long.out 'The display has been written to the plot file.' "long"
[ -z "$(find . -name '*.PS' -newer long.jnl)" ] || fail "long: a plot file was written"

# The remembered event deleted: the replay fails and says so.
runs deleted OLD "set plot prefix ''
delete event u
plot"
[ $rc -eq 1 ] || fail "deleted: exit code $rc"
expect_in deleted.out 'Cannot write the display to the plot file.' "deleted"
expect_not_in deleted.out 'The display has been written to the plot file.' "deleted"

# A new plot name between two displays: the first file is closed and the
# second display drawn into a file of its own.
runs renamed NEW "$(cat "$data/event_display.jnl")
$to_file
display event u single
set plot name 'pic2'
display event u multiple"
[ $rc -eq 0 ] || fail "renamed: exit code $rc"
expect_in renamed.out 'Closed plot file: pic.PS' "renamed"
expect_in renamed.out 'Opened plot file: pic2.PS' "renamed"
[ "$(ps_pages pic2.PS)" = 1 ] || fail "renamed: pic2.PS does not hold one page"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage pic2.PS >gs.out 2>&1 || fail "renamed: Ghostscript refuses pic2.PS"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from/,$p' "$f"; done
  exit 1
fi
echo "displays: all checks passed"
