#!/bin/sh
# The event display as a user runs it: a model of events built from a
# command file, the display destination set to the plot file in PostScript,
# then each event displayed by a process of its own on a copy of the model;
# the plot file rendered by Ghostscript and its boxes checked against the
# layout (tools/check_event_picture.py). A union too large for one layer is
# drawn cut, with the message; a name that is no event is refused.
# Usage: kestra_event_display_test.sh <program> <python> <tests folder>
. "$(dirname "$0")/../../tests/tools/process_test.sh"
process_test_start event-display "$1"
python=$2
tests=$3

# Single events s1..s61 on x, unions of the first 13, 61 and 12 of them, and
# an intersection of s1 with a union of four.
{
  echo "create variable x 'load' distribution normal mean-std 10 2"
  i=1
  while [ $i -le 61 ]; do echo "create event s$i 'beyond $i' single x > $i"; i=$((i + 1)); done
  list() { i=1; while [ $i -le "$1" ]; do printf 's%d ' "$i"; i=$((i + 1)); done; }
  echo "create event u13 'thirteen' union ( $(list 13))"
  echo "create event u61 'sixty-one' union ( $(list 61))"
  echo "create event u12 'twelve' union ( $(list 12))"
  echo "create event u4 'four' union ( s2 s3 s4 s5 )"
  echo "create event col 'both' intersection ( s1 u4 )"
  echo "exit"
} >build.jnl
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=build.jnl </dev/null >base.out 2>&1 ||
  fail "building the model: exit code $?"
expect_in base.out "Created event col" "model"

# display <name> <event> <layer>: the display by a process of its own, drawn
# into the model's plot file, kept as <name>.PS.
display() {
  run_on_copy "$1" "display event $2 $3" "set display destination file" "set plot format postscript"
  [ $rc -eq 0 ] || fail "$1: exit code $rc"
  expect_in "$1.out" "Closed plot file: base.PS" "$1"
  mv base.PS "$1.PS"
}
# picture <case> <name> [<reference name>]: the check of <name>.PS.
picture() {
  case=$1
  shift
  "$python" "$tests/tools/check_event_picture.py" "$case" "$work" "$@" || fail "$case: the picture"
}
display union13 u13 single
picture union13 union13
display union61 u61 single
expect_in union61.out "The maximum number of events in a union that can be plotted is limited" "union61"
expect_in union61.out "to: 6 on one line and a total of 10 lines." "union61"
expect_in union61.out "u61 consists of 61 events. Only the first 60 events are shown." "union61"
picture union61 union61
display row12 u12 multiple
picture row12 row12 union13
display column col multiple
picture column column

# A name that is no event: refused by the list of events, no plot file.
run_on_copy nosuch "display event nosuch single" "set display destination file" "set plot format postscript"
[ $rc -eq 1 ] || fail "nosuch: exit code $rc"
expect_in nosuch.out "nosuch does not match alternative list" "nosuch"
expect_not_in nosuch.out "Opened plot file" "nosuch"

if [ $failures -ne 0 ]; then
  sed -n '/^Reading/,$p' base.out | grep -v 'event s[0-9]'
  for f in *.out; do echo "== $f"; sed -n '/^display/,$p' "$f"; done
  exit 1
fi
echo "event display: all checks passed"
