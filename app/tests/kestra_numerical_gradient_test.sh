#!/bin/sh
# FORM on the cubic X1^3 + X2^3 - 18 whose gradient is by differences (a
# formula over the library function Power: data/cubic_numerical_gradient.jnl,
# whose comment gives the closed form), by each search method at the
# settings of a new model: the reliability index against the closed form
# and, for NLPQL, whose progress print counts the limit-state evaluations it
# asked for, a count far below what a line search that shrinks its step to
# nothing needed (some 2900).
# Usage: kestra_numerical_gradient_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start numerical-gradient "$@"
beta=2.240090574
for method in sqp nlpql rfcrc rsm; do
  cp "$data/cubic_numerical_gradient.jnl" run_$method.jnl
  printf '%s\n' "define form optimization $method ;" 'run probability-analysis named-event fail' >>run_$method.jnl
  "$program" /INTERFACE=LINE /NAME=$method /STATUS=NEW /COMMAND-FILE=run_$method.jnl </dev/null >$method.out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$method: exit code $rc"
  value=$(grep -m1 'FORM  Reliability index:' $method.out | awk '{print $NF}')
  awk -v v="$value" -v r="$beta" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= 1e-4 * r) }' ||
    fail "$method: beta [$value], closed form $beta"
  expect_not_in $method.out 'NLPQL:' "$method: no failure of the search"
done
calls=$(grep -m1 'Number of function calls' nlpql.out | awk '{print $NF}')
[ -n "$calls" ] && [ "$calls" -le 100 ] || fail "NLPQL function calls [$calls], at most 100"

if [ $failures -ne 0 ]; then
  for f in sqp.out nlpql.out rfcrc.out rsm.out; do echo "== $f"; sed -n '/Reading from/,$p' "$f"; done
  exit 1
fi
echo "cubic with a differenced gradient by every search method: all checks passed"
