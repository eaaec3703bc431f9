#!/bin/sh
# The names the dialogs offer follow the model within one run. After a
# definition the lists of names are not filled again until something reads
# them; what they enable, offer and refuse must still be what the model
# holds at that moment: a name just made, copied or deleted, and the menu
# entries that need two variables or one.
# Usage: kestra_name_lists_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start name_lists "$@"

# build <name> <code> <lines...>: a new model from the lines (after those
# already in <name>-commands.jnl) and "exit";
# code 0 the run must succeed, 1 it must fail. Output in <name>.out, and the
# model's counts after a reopening in <name>-reopen.out.
build() {
  name=$1 code=$2
  shift 2
  for line in "$@"; do echo "$line"; done >>"$name-commands.jnl"
  echo exit >>"$name-commands.jnl"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name-commands.jnl" </dev/null \
    >"$name.out" 2>&1
  rc=$?
  [ $rc -lt 128 ] || fail "$name: killed by signal $((rc - 128))"
  if [ "$code" = 0 ] && [ $rc -ne 0 ]; then fail "$name: exit code $rc"; fi
  if [ "$code" = 1 ] && [ $rc -eq 0 ]; then fail "$name: exit code 0"; fi
  printf 'exit\n' | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD >"$name-reopen.out" 2>&1
}
counts() {
  expect_in "$1-reopen.out" "Number of variables          :$(printf '%7d' "$2")" "$1: variables"
  expect_in "$1-reopen.out" "Number of events             :$(printf '%7d' "$3")" "$1: events"
}

# 300 variables, then names deep in the lists: an event on the last, a copy
# used at once by an event and a correlation, a deletion.
i=1
while [ $i -le 300 ]; do
  echo "create variable x$i 'variable $i' distribution normal mean-std $i 1"
  i=$((i + 1))
done >variables.jnl
cp variables.jnl large-commands.jnl
build large 0 "create event e1 'last' single x300 < 7" "copy variable x150 y" \
  "create event e2 'on the copy' single y < 140" "assign correlation (x1 y) basic numerical 0.5" \
  "print correlation (x1 y)" "delete variable x2" "print variable y"
expect_in large.out 'Created event e1 as x300 < 7.0' "event on the last variable"
expect_in large.out 'Copied variable x150 to y' "copy"
expect_in large.out 'Created event e2 as y < 140.0' "event on the copy"
expect_in large.out 'Created basic correlation between x1 and y with value 0.5' "correlation with the copy"
expect_in large.out 'Deleted variable x2' "deletion"
expect_in large.out 'Distribution Normal            1 Mean         150.0' "the copy printed"
counts large 300 2

# A name taken deep in a large list is refused, whatever its case; the model
# keeps what came before.
cp variables.jnl taken-commands.jnl
build taken 1 "create variable X150 'again' distribution normal mean-std 1 1" \
  "create variable marker 'not run' distribution normal mean-std 1 1"
expect_in taken.out 'Variable Name: X150: a variable of that name exists: choose another name or delete it first.' "taken name"
expect_not_in taken.out 'Created variable marker' "taken: the command file went on"
counts taken 300 0

# A deleted name is free again in the same run.
build reused 0 "create variable a 'first' distribution normal mean-std 1 1" "delete variable a" \
  "create variable a 'again' distribution normal mean-std 2 1"
expect_in reused.out 'Created variable a as Normal( Mean-StD: 2, 1 )' "deleted name used again"
counts reused 1 0

# After a deletion leaves one variable a correlation is no longer offered,
# and with none left neither is an event.
build one 1 "create variable a 'first' distribution normal mean-std 1 1" \
  "create variable b 'second' distribution normal mean-std 2 1" "delete variable b" \
  "assign correlation (a b) basic numerical 0.3"
expect_in one.out 'Input: CORRELATION is not available now. There are not two random variables yet' "correlation with one variable"
counts one 1 0
build none 1 "create variable a 'first' distribution normal mean-std 1 1" "delete variable a" \
  "create event e 'none' single a < 3"
expect_in none.out 'Input: EVENT is not available now. There are no variables it can use yet' "event without variables"
counts none 0 0

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/^#/,$p' "$f" | tail -40; done
  exit 1
fi
echo "name lists through a run: all checks passed"
