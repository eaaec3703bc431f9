#!/bin/sh
# The linearisation points, joint design points and derivatives of systems,
# each case in a process of its own: the command files written by
# system_points.py, the printed points, probabilities, sensitivities and
# importance factors checked by the same script against closed forms (SciPy's
# bivariate normal distribution, mpmath for the joint design point of a
# curved intersection): every printed point a point of the result (its Prob
# column PHI of its values, the margins of its events 0), the joint design
# point at the default settings, and the finite derivatives of a union of
# opposite events.
# Usage: kestra_system_points_test.sh <program> <python> <tests folder> <case>...
. "$(dirname "$0")/tools/process_test.sh"
process_test_start system-points "$1" "$3"
python=$2
tests=$data
shift 3
outputs=
for case in "$@"; do
  mkdir "$case" && cd "$case" || exit 1
  "$python" "$tests/system_points.py" commands "$case" >commands.jnl || exit 1
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$case: exit code $rc"
  grep -q '^Closing input file: commands.jnl' run.out || fail "$case: the command file did not run to its end"
  outputs="$outputs $case $case/run.out"
  cd "$work" || exit 1
done
# shellcheck disable=SC2086
"$python" "$tests/system_points.py" check $outputs || fail "results"
if [ $failures -ne 0 ]; then
  for f in */run.out; do echo "== $f"; sed -n '/^run probability/,$p' "$f"; done
  exit 1
fi
echo "linearisation points, joint design points and derivatives of systems: all checks passed"
