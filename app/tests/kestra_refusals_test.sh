#!/bin/sh
# Bad input in command files, each run on a copy of the same small model:
# every refusal names the problem, the command file stops there (the line
# after it is not run), and the model reopened in a new process holds what
# it held before the refused command. A restart of a result stored by an
# earlier session is refused; one of the session's own result continues it.
# Usage: kestra_refusals_test.sh <program> [<data folder>]
. "$(dirname "$0")/tools/process_test.sh"
process_test_start refusals "$@"

# The model every case starts from: two variables and an event on r.
cat >base-commands.jnl <<'END'
create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 150 10
create event e1 'failure' single r < 100
exit
END
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=base-commands.jnl </dev/null >base.out 2>&1
[ $? -eq 0 ] || fail "base model: exit code $?"

# refuse <case> <expected exit: 1 or any> <message> <variables> <events> <commands...>
# Runs the commands, then a marker variable that must not be created, on a
# copy of the base model; reopens the copy and counts.
refuse() {
  name=$1 code=$2 message=$3 variables=$4 events=$5
  shift 5
  run_on_copy "$name" "create variable marker 'not run' distribution normal mean-std 1 1" "$@"
  [ $rc -lt 128 ] || fail "$name: killed by signal $((rc - 128))"
  if [ "$code" = 1 ] && [ $rc -eq 0 ]; then fail "$name: exit code 0"; fi
  expect_in "$name.out" "$message" "$name"
  expect_not_in "$name.out" "Created variable marker" "$name: the command file went on"
  printf 'exit\n' | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD >"$name-reopen.out" 2>&1
  expect_in "$name-reopen.out" "Number of variables          :      $variables" "$name: variables"
  expect_in "$name-reopen.out" "Number of events             :      $events" "$name: events"
}

# Refused by the command language itself: the run ends with exit code 1.
refuse unknown 1 'Select variables to be printed: Cannot match: nosuch' 2 1 'print variable nosuch'
refuse duplicate 1 'Variable Name: r: a variable of that name exists: choose another name or delete it first.' 2 1 \
  "create variable r 'again' distribution normal mean-std 1 1"
refuse threshold 1 'Threshold: abc is not a numerical value.' 2 1 "create event e3 'f' single r < abc"
refuse nodelete 1 'Name: Cannot match: nosuch' 2 1 'delete variable nosuch'
refuse noevent 1 'nosuch does not match alternative list' 2 1 'run probability-analysis named-event nosuch'
# An event on a variable deleted just before: the deletion stands (with the
# event on it), the event is refused.
refuse deleted 1 's does not match alternative list' 1 1 'delete variable s' "create event e2 'f' single s < 1"
refuse cascade 1 'The single event: e1: r < 100.0  has been deleted' 1 0 'delete variable r' 'print variable r'
# Refused by the dialog's accept: the command file stops at the refusal.
refuse notnumber any 'abc is not a valid parameter value' 2 1 \
  "create variable x 'a' distribution normal mean-std abc 2"
refuse range any 'Cannot create variable x' 2 1 "create variable x 'a' distribution normal mean-std 10 -2"
expect_in range.out 'Stand-Dev   :  -2.000     must be >   0.000' "range"
refuse limits any 'Upper-Bound must be greater than Lower-Bound' 2 1 \
  "create variable x 'a' distribution uniform limits 10 0"
# Functions: a formula that does not parse and one of blank lines store
# nothing; a function variable that would depend on itself is refused and
# keeps its definition.
formula="create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )"
refuse syntax any 'Syntax error: Operator * cannot be preceded by an operator' 2 1 \
  "create function h 'bad' formula ( a 'x' ) ( 'a +* 2' )"
refuse blank any 'No formula defined' 2 1 "create function h 'empty' formula ( a 'x' ) ( ' ' )"
refuse cycle any 'Cannot change m1: its value would depend on itself through m2.' 4 1 "$formula" \
  "create variable m1 'first' function g r s" "create variable m2 'second' function g r m1" \
  "change variable m1 'first' function g r m2"
printf 'print variable m1\n' | "$program" /INTERFACE=LINE /NAME=cycle /STATUS=OLD >cycle-print.out 2>&1
expect_in cycle-print.out 'Function     g                 1 a            r' "cycle: m1 kept"

# Restart: the result of the run just made is continued in the same
# session (FORM, beta = (200 - 100) / 20 = 5 for e1: r < 100); a result
# stored by an earlier session is refused with the reason, the command file
# stops there and the model stays byte for byte.
run_on_copy restart-same "print result all" 'run probability-analysis named-event e1' 'run restart'
[ $rc -eq 0 ] || fail "restart in the session: exit code $rc"
expect_in restart-same.out 'Restarting Probability Analysis of: e1' "restart in the session"
[ "$(count_of restart-same.out 'FORM  Reliability index:       5.0000')" -eq 2 ] ||
  fail "restart in the session: beta 5 not given by the run and by its restart"
expect_not_in restart-same.out 'SYSTEM ERROR' "restart in the session"
cp restart-same.mod base.mod
for first in "run restart" "print result all"; do
  run_on_copy restart-later "create variable marker 'not run' distribution normal mean-std 1 1" "$first" 'run restart'
  [ $rc -eq 1 ] || fail "restart of a stored result ($first): exit code $rc"
  expect_in restart-later.out 'Cannot restart the analysis of result LastAnalysis.' "restart of a stored result"
  expect_in restart-later.out 'Analysis of e1 aborted' "restart of a stored result"
  expect_not_in restart-later.out 'SYSTEM ERROR' "restart of a stored result"
  expect_not_in restart-later.out 'WINDUP' "restart of a stored result"
  expect_not_in restart-later.out 'Created variable marker' "restart of a stored result: the command file went on"
  cmp -s restart-later.mod base.mod || fail "restart of a stored result ($first): the model changed"
done

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from\|^#/,$p' "$f"; done
  exit 1
fi
echo "refusals from command files: all checks passed"
