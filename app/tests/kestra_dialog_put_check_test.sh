#!/bin/sh
# Real sessions with the dialog put checked against a whole put after every
# line-mode dialog event (KESTRA_DIALOG_PUT_CHECK): the other program
# tests named here and the examples' command files run with the check on,
# and any difference it reports fails the test, with the dialog, the event
# and the keys that differ.
# Usage: kestra_dialog_put_check_test.sh <program> <data folder> <examples folder> <test script>...
. "$(dirname "$0")/tools/process_test.sh"
process_test_start dialog_put_check "$1" "$2"
examples=$3
shift 3
tests=$(cd "$(dirname "$0")" && pwd)
KESTRA_DIALOG_PUT_CHECK="$work/differences.log"
export KESTRA_DIALOG_PUT_CHECK
: >differences.log

for script in "$@"; do
  sh "$tests/kestra_${script}_test.sh" "$program" "$data" >"$script.out" 2>&1 || {
    fail "$script: the test fails with the check on"
    tail -20 "$script.out"
  }
done
# The examples as a user runs them; their results are checked elsewhere.
for file in "$examples"/*.jnl; do
  name=$(basename "$file" .jnl)
  mkdir "$name" && cp "$file" "$name/commands.jnl"
  (cd "$name" && "$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1)
  [ $? -ne 86 ] || fail "$name: the check stopped the run"
done
for file in "$data"/*.jnl; do
  name=data-$(basename "$file" .jnl)
  mkdir "$name" && cp "$file" "$name/commands.jnl"
  (cd "$name" && "$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1)
  [ $? -ne 86 ] || fail "$name: the check stopped the run"
done
if [ -s differences.log ]; then
  fail "the dialog put differs from a whole put"
  cat differences.log
fi
[ "$failures" -eq 0 ] || exit 1
echo "dialog put checked over $# test scripts and the command files"
