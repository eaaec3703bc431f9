#!/bin/sh
# A limit state R - S typed as a formula function, used by a function
# variable and an event, analysed by FORM and deterministically from a
# command file (data/r_minus_s.jnl, whose comment gives the closed forms);
# reopened in a new process the model holds the function, the variables,
# the event and the result. A second file adds an integration function and
# an event-probability variable.
# Usage: kestra_limit_state_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start limit-state "$@"
# near <file> <line pattern> <field> <reference> <relative tolerance> <what>
near() {
  value=$(grep -m1 -- "$2" "$1" | awk -v f="$3" '{print $f}')
  awk -v v="$value" -v r="$4" -v t="$5" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= t * (r < 0 ? -r : r)) }' ||
    fail "$6: [$value] not within $5 of $4"
}

run_command_file r_minus_s.jnl
expect_in run.out 'Created function g' "formula function"
expect_in run.out 'Created variable m as g( r, s )' "function variable"
expect_in run.out 'Created event e1 as m < 0.0' "event"
expect_in run.out 'FORM  Reliability index:       2.2361' "FORM beta"
# FORM stops within its convergence tolerance of the design point; the
# probability and the point are held to that accuracy.
near run.out 'FORM  Probability:' 3 1.2673659e-2 1e-4 "FORM probability"
near run.out '^          r            Normal' 3 160 1e-3 "design point r"
near run.out '^          s            Normal' 3 160 1e-3 "design point s"
expect_in run.out 'r                  80.0' "importance of r"
expect_in run.out 's                  20.0' "importance of s"
expect_in run.out 'Value of m: 50.0' "deterministic margin"

# Reopened: the formula as typed, the model's counts.
printf 'print function formula g\nprint variable m\n' | "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >reopen.out 2>&1
expect_in reopen.out 'Number of variables          :      3' "reopened variables"
expect_in reopen.out 'Number of events             :      1' "reopened events"
expect_in reopen.out 'Number of results            :      1' "reopened FORM result"
expect_in reopen.out 'Formula:     r-s' "reopened formula"

# An integration function used by a function variable, and a variable that
# is the reliability index of an event (data/integral_and_nested.jnl).
cp "$data/integral_and_nested.jnl" nested-commands.jnl
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=nested-commands.jnl </dev/null >nested.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "integral and nested: exit code $rc"
expect_in nested.out 'Created function area' "integration function"
expect_in nested.out 'Created variable ar as area( y )' "integral variable"
expect_in nested.out 'Created variable pv as reliability index of event e1.' "event-probability variable"
expect_in nested.out 'Value of ar: 1000.0' "integral at the mean"
printf 'exit\n' | "$program" /INTERFACE=LINE /NAME=m2 /STATUS=OLD >nested-reopen.out 2>&1
expect_in nested-reopen.out 'Number of variables          :      3' "integral and nested: reopened variables"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from\|^#/,$p' "$f"; done
  exit 1
fi
echo "limit state from a command file: all checks passed"
