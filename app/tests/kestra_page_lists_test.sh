#!/bin/sh
# The lists of a dialog page the user has not chosen stay current however
# many commands pass on another page: after 200 distribution variables and
# events made between them, the event list of the probability page shows
# every event, in order, both when listed with "?" and in the alternatives of
# a refused name, and takes a name; the journal records every command.
# Usage: kestra_page_lists_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start page_lists "$@"

{
  i=1
  while [ $i -le 200 ]; do
    echo "create variable x$i 'x$i' distribution normal mean-std 0 1"
    case $i in
      50) echo "create event zeta 'last by name' single x1 > 3" ;;
      120) echo "create event alpha 'first by name' single x2 > 3" ;;
      199) echo "create event mid 'between' single x3 > 3" ;;
    esac
    i=$((i + 1))
  done
  echo "create variable p 'p' probability reliability-index ?"
  echo "mid"
  echo "create variable y 'y' distribution normal mean-std 0 1"
  echo "create variable q 'q' probability reliability-index nosuch"
  echo "exit"
} >commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
# The refused name ends the command file.
[ $rc -eq 1 ] || fail "exit code $rc, 1 wanted"
section run.out "create variable p 'p' probability reliability-index ?" | head -1 | tr -s ' ' >listed.txt
printf ' alpha mid zeta \n' | diff - listed.txt >listed.diff || fail "the listed events: see listed.diff"
expect_in run.out "Created variable p as reliability index of event mid." "a listed event taken"
expect_in run.out "Created variable y as Normal( Mean-StD: 0, 1 )" "a variable between"
expect_in run.out "Alternatives:  alpha  mid  zeta" "the alternatives of a refused event"
# Every command before the refused one is journalled.
journalled=$(grep -c '^CREATE ' m1.jnl)
[ "$journalled" -eq 205 ] || fail "$journalled commands journalled, 205 wanted"

[ $failures -eq 0 ] || exit 1
echo "page_lists: all checks passed"
