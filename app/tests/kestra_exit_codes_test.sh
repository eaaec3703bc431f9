#!/bin/sh
# The exit code says whether every command did what it was asked: each case
# runs a command file (or standard input) on a copy of the same small model
# and checks the message, the exit code, whether the file went on after the
# failing line, and that the model reopened prints as it did before the
# failed command.
# Usage: kestra_exit_codes_test.sh <program> [<data folder>]
. "$(dirname "$0")/tools/process_test.sh"
process_test_start exit_codes "$@"

cat >base-commands.jnl <<'END'
create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 150 10
create variable x 'standard' distribution normal mean-std 0 1
create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )
create variable m 'margin' function g r s
create function h 'log' formula ( a 'x' ) ( 'log(a - 100)' )
create variable y 'never defined' function h x
create event e1 'failure' single r < 100
exit
END
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=base-commands.jnl </dev/null >base.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "base model: exit code $rc"

# check <case> <exit code> <message> <went on: yes|no> <model: same|changed> <commands...>
# Runs the commands and then a marker line on a copy of the base model and
# checks the outcome; "went on" says whether the marker line was run, "same"
# that the model prints as the base model does ("-": not compared).
check() {
  name=$1 code=$2 message=$3 wenton=$4 model=$5
  shift 5
  run_on_copy "$name" "% marker line reached" "$@"
  [ $rc -eq "$code" ] || fail "$name: exit code $rc, expected $code"
  [ -z "$message" ] || expect_in "$name.out" "$message" "$name"
  if [ "$wenton" = yes ]; then
    expect_in "$name.out" "% marker line reached" "$name: the file stopped"
  else
    expect_not_in "$name.out" "% marker line reached" "$name: the file went on"
  fi
  # The model afterwards, printed in a new process: for a failed command
  # the same as the base model's print.
  printf 'print correlation (r s)\nprint variable (r m)\nprint analysis-settings\nexit\n' |
    "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD 2>&1 | sed -n '/^#/,$p' >"$name-print.out"
  if [ "$model" = same ]; then
    cmp -s "$name-print.out" base-print.out || fail "$name: the model changed"
  elif [ "$model" = changed ]; then
    cmp -s "$name-print.out" base-print.out && fail "$name: the model did not change"
  fi
}

# The base model's print, from a copy of it.
cp base.mod reference.mod
printf 'print correlation (r s)\nprint variable (r m)\nprint analysis-settings\nexit\n' |
  "$program" /INTERFACE=LINE /NAME=reference /STATUS=OLD 2>&1 | sed -n '/^#/,$p' >base-print.out
expect_in base-print.out 'Selected variables are uncorrelated' "base print"
expect_in base-print.out 'Monte Carlo Sim (Prob)' "base print"

# Every command succeeds: exit code 0.
check success 0 'Created basic correlation between r and s' yes changed \
  "assign correlation (r s) basic numerical 0.5" "print variable r"
# A callback that refuses: the file stops there, code 1, nothing changed.
check one_variable 1 'Cannot correlate only one variable.' no same \
  "assign correlation (r nosuch) basic numerical 0.99999999"
expect_in one_variable.out 'Variable: Cannot match: nosuch' "one_variable"
# A name in parentheses that matches nothing is left out with a note: the
# command is done for the rest and the file goes on, but the run fails.
check left_out 1 'Variable-Parameter Name: Cannot match: m-mean' yes changed \
  "assign sensitivity-calculation variable (only m-mean r-mean)"
expect_in left_out.out 'Assigned sensitivity calculation to the Mean of r' "left_out"
# An analysis in which every evaluation fails did nothing.
check no_simulations 1 'Simulation 1 of 1000 failed: the run stops without a result.' no same "run distribution-analysis variable y"
expect_in no_simulations.out '** Analysis of y aborted' "no_simulations"
# A display on the screen window, which this program cannot draw on: refused
# with the way to the plot file.
check display 1 'Choose a plot-file device for the display.' no same \
  "run probability-analysis named-event e1" "display result importance-factors"
# A function graph with no value to show: nothing drawn, the run failed.
check display_function 1 'No function values calculated' no same "display function log -3 one-argument argument -1"
# Input the fields refuse end the program with the reason.
check too_many 1 'Simulations: 2147483647 is too large. The largest acceptable whole number is 2147483646.' \
  no same "define probability-simulation monte-carlo simulations 2147483647"
check largest 0 '' yes changed "define probability-simulation monte-carlo simulations 2147483646"
check ambiguous 1 'Ambiguous input: s' no same "define a s specify 11 22 33"
expect_not_in ambiguous.out 'Recursive command entrance' "ambiguous"
check keyword_name 1 "l matches the reserved word: LIST, and is taken as it." no same \
  "create function k 'f' formula ( l 'x' ) ( 'l + 1' )"
expect_in keyword_name.out "A value l must be given in single quotes: 'l'" "keyword_name"
check quoted_name 0 'Created function k' yes - "create function k 'f' formula ( 'l' 'x' ) ( 'l + 1' )"
printf 'print function formula ( k )\nexit\n' | "$program" /INTERFACE=LINE /NAME=quoted_name /STATUS=OLD >quoted-print.out 2>&1
expect_in quoted-print.out 'Formula:     l+1' "quoted_name: the function stored"

# A command file that cannot be opened: the banner of the end of the input
# and code 1; with FORCED-EXIT as well.
cp base.mod nofile.mod
"$program" /INTERFACE=LINE /NAME=nofile /STATUS=OLD /COMMAND-FILE=nonexistent.jnl </dev/null >nofile.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "nofile: exit code $rc"
expect_in nofile.out 'Cannot open file: nonexistent.jnl' "nofile"
expect_in nofile.out 'END OF INPUT  --  FORCED EXIT OF PROGRAM' "nofile"
"$program" /INTERFACE=LINE /NAME=nofile /STATUS=OLD /COMMAND-FILE=nonexistent.jnl /FORCED-EXIT=ON </dev/null \
  >nofile-forced.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "nofile with FORCED-EXIT: exit code $rc"

# Standard input: a create that fails returns to the top level; the run goes
# on with the next lines but ends with code 1. The same lines without the
# failure end with 0.
cp base.mod piped.mod
printf "create variable z 'a' distribution normal mean-std 10 -2\ncreate variable q 'new' distribution normal mean-std 1 1\nexit\n" |
  "$program" /INTERFACE=LINE /NAME=piped /STATUS=OLD >piped.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "piped: exit code $rc"
expect_in piped.out 'Cannot create variable z' "piped"
expect_in piped.out 'Created variable q' "piped: the next line"
cp base.mod piped-ok.mod
printf "create variable q 'new' distribution normal mean-std 1 1\nexit\n" |
  "$program" /INTERFACE=LINE /NAME=piped-ok /STATUS=OLD >piped-ok.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "piped without a failure: exit code $rc"

# A parallel system one of whose members gets no linearization point of its
# own, where the first-order result is the other member's, P = Phi(-3.5) =
# 2.32629E-04 (closed form): with inactive constraints off, a member inactive
# at the other's design point; and a member whose limit state, parallel to
# the other's at distance 3, never meets the other's failure domain, so that
# its search fails and the intersection is the other's event. The result is
# stored whole and printed, and the next command runs. A member whose
# coefficient of -1e308 makes its gradient's squared length overflow cannot
# be linearised: the run fails with the reason, stores no result, and the
# session goes on with the next command.
cat >system-model.cmd <<'END'
create variable u1 'load 1' distribution normal mean-std 0 1
create variable u2 'load 2' distribution normal mean-std 0 1
create function lin 'k - (ca a + cb b)' formula ( include a 'a' b 'b' ca 'ca' cb 'cb' k 'k' ) 'k - (ca * a + cb * b)'
create variable z2 'margin 2' function lin u1 u2 0.96 -0.28 3.5
create event e2 'member 2 fails' single z2 < 0
exit
END
for case in overflow:'0.6 -1e308 3' inactive:'0.0 -1 0.1' nested:'0.96 -0.28 3'; do
  name=${case%%:*}
  cp system-model.cmd "$name-model.cmd"
  sed -i "s/^exit$/create variable z1 'margin 1' function lin u1 u2 ${case#*:}\ncreate event e1 'member 1 fails' single z1 < 0\ncreate event parallel 'parallel system' intersection ( e1 e2 )\nexit/" "$name-model.cmd"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name-model.cmd" </dev/null >"$name-model.out" 2>&1 ||
    fail "$name: the model's exit code $?"
  [ "$name" = inactive ] && option='define form-sorm inactive-constraints off' || option='% the default settings'
  # The next commands come from standard input, as a failed command ends
  # its command file; the result is printed where there is one.
  printf '%s\nrun probability-analysis named-event parallel\n' "$option" >"$name-run.cmd"
  next="create variable after 'after' distribution normal mean-std 0 1" reopen='print variable after'
  [ "$name" = overflow ] || { next="print result all\n$next"; reopen="print result all\n$reopen"; }
  printf '%b\nexit\n' "$next" |
    "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD "/COMMAND-FILE=$name-run.cmd" >"$name.out" 2>&1
  rc=$?
  expect_not_in "$name.out" 'WALKBACK' "$name"
  expect_in "$name.out" 'Created variable after' "$name: the next command"
  printf '%b\nexit\n' "$reopen" |
    "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD >"$name-reopened.out" 2>&1 || fail "$name: reopened, exit code $?"
  expect_in "$name-reopened.out" 'Number of variables          :      5' "$name: reopened"
  expect_not_in "$name-reopened.out" 'DAMAGED' "$name: reopened"
  if [ "$name" = overflow ]; then
    [ $rc -eq 1 ] || fail "$name: exit code $rc, expected 1"
    expect_once "$name.out" 'e1 cannot be linearized: the gradient of its function' "$name: the reason"
    expect_in "$name.out" "overflows a double at the search's point." "$name: the reason"
    expect_not_in "$name.out" 'Probability:' "$name: a result"
    expect_in "$name-reopened.out" 'Number of results            :      0' "$name: reopened"
    continue
  fi
  expect_in "$name.out" 'FORM Probability:                2.32629E-04' "$name: the result printed"
  [ $rc -eq 0 ] || fail "$name: exit code $rc"
  expect_not_in "$name.out" 'ERROR' "$name"
  expect_in "$name-reopened.out" 'Number of results            :      1' "$name: reopened"
  expect_in "$name-reopened.out" 'FORM Reliability index:               3.5000' "$name: reopened"
done
expect_in nested.out 'No linearization point of its own was found for e1:' "nested: the member left out"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from\|^#/,$p' "$f"; done
  exit 1
fi
echo "exit codes: all checks passed"
