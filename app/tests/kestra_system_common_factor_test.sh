#!/bin/sh
# Series and parallel systems of many linear events sharing one common
# factor, FORM with importance factors, each in a process of its own: the
# command files written by system_common_factor.py, the printed probability,
# reliability index and importance factors checked by the same script
# against a one-dimensional quadrature over the common factor and central
# differences of it.
# Usage: kestra_system_common_factor_test.sh <program> <python> <tests folder> <n:kind>...
. "$(dirname "$0")/tools/process_test.sh"
process_test_start common-factor "$1" "$3"
python=$2
tests=$data
shift 3
for case in "$@"; do
  n=${case%%:*}
  kind=${case#*:}
  mkdir "$case" && cd "$case" || exit 1
  "$python" "$tests/system_common_factor.py" commands "$n" "$kind" >commands.jnl || exit 1
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$case: exit code $rc"
  grep -q '^Closing input file: commands.jnl' run.out || fail "$case: the command file did not run to its end"
  expect_not_in run.out "Not enough space" "$case: work area"
  "$python" "$tests/system_common_factor.py" check "$n" "$kind" run.out || fail "$case: results"
  cd "$work" || exit 1
done
if [ $failures -ne 0 ]; then
  for f in */run.out; do echo "== $f"; sed -n '/^run probability/,/Linearization point number 1 /p' "$f"; done
  exit 1
fi
echo "systems of many events with a common factor: all checks passed"
