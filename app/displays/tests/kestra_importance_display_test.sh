#!/bin/sh
# The importance-factor display as a user runs it: the margin M = R - S of
# R ~ N(200, 20) and S ~ N(150, 10) analysed by FORM, whose importance
# factors are 400/500 = 80 % (R) and 100/500 = 20 % (S) in closed form; the
# display drawn into a PostScript plot file and plotted again: both pages
# written, the plot reported written, and the pie rendered by Ghostscript
# with its slices' label boxes on the bisectors of 80 and 20 percent
# (tools/check_importance_picture.py).
# Usage: kestra_importance_display_test.sh <program> <python> <tests folder>
. "$(dirname "$0")/../../tests/tools/process_test.sh"
process_test_start importance-display "$1"
python=$2
tests=$3

printf '%s\n' "create variable r 'resistance' distribution normal mean-std 200 20" \
  "create variable s 'load' distribution normal mean-std 150 10" \
  "create function g 'margin' formula ( r 'resistance' s 'load' ) ( 'r - s' )" \
  "create variable m 'margin' function g r s" "create event e1 'failure' single m < 0" \
  "run probability-analysis named-event e1" "set display destination file" "set plot format postscript" \
  "set plot name 'imp'" "display result importance-factors" "plot" "exit" >commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
expect_in run.out "Opened plot file: imp.PS" "display"
expect_in run.out "The display has been written to the plot file." "plot"
[ "$(grep -c '^%%Page:' imp.PS)" -eq 2 ] || fail "imp.PS does not hold the display and its plot"
"$python" "$tests/tools/check_importance_picture.py" "$work" imp 80 20 || fail "the pie"

if [ $failures -ne 0 ]; then
  sed -n '/^run probability/,$p' run.out
  exit 1
fi
echo "importance display: all checks passed"
