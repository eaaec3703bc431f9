#!/bin/sh
# Runs that fail part of the way, from a command file as a user writes it,
# checking the console, the exit code and the model reopened:
# - a distribution simulation (Monte Carlo and Latin hypercube) stopped by an
#   illegal function value (the logarithm of a difference that is negative in
#   about one sample of eighty): code 1, the failed sample named, no
#   statistics printed and no result kept;
# - a parameter study of R - S (R ~ N(mR, 20), S ~ N(100, 30)) over mR = 180,
#   1e308, 220 whose middle point fails: code 1, the failed point named with
#   its value in a form that fits, the other points' reliability indices
#   against the closed form beta = (mR - 100) / sqrt(20^2 + 30^2) (2.218801,
#   3.328201), and the stored result's heading saying it is partial and why.
# Usage: kestra_failed_runs_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start failed_runs "$@"

# run <name> <lines...>: the lines as command file <name>.jnl of a new model
# <name>; output in <name>.out, code in $rc.
run() {
  name=$1
  shift
  : >"$name-commands.jnl"
  for line in "$@"; do echo "$line" >>"$name-commands.jnl"; done
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name-commands.jnl" </dev/null >"$name.out" 2>&1
  rc=$?
}
# reopen <name> <lines...>: the lines on the model reopened; output in
# <name>-check.out.
reopen() {
  name=$1
  shift
  : >"$name-check.jnl"
  for line in "$@"; do echo "$line" >>"$name-check.jnl"; done
  echo exit >>"$name-check.jnl"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD "/COMMAND-FILE=$name-check.jnl" </dev/null \
    >"$name-check.out" 2>&1
}

# ---- A distribution simulation stopped by an illegal function value ---------------------
for method in monte-carlo-simulation latin-hypercube-simulation; do
  name=log_$method
  run "$name" "define analysis-option seeds specify 11 22 33" \
    "create variable a 'first factor' distribution normal mean-std 10 2" \
    "create variable b 'second factor' distribution normal mean-std 5 1" \
    "create function logab 'log of a - b' formula ( include a 'first factor' b 'second factor' ) 'log(a - b)'" \
    "create variable y 'log of difference' function logab a b" \
    "select analysis-method distribution-analysis $method" \
    "run distribution-analysis variable y" \
    "print result all"
  [ $rc -eq 1 ] || fail "$name: exit code $rc"
  expect_in "$name.out" 'Illegal argument of Log' "$name"
  grep -qE 'Simulation +[0-9]+ of +[0-9]+ failed: the run stops without a result\.' "$name.out" ||
    fail "$name: the failed sample is not named"
  expect_not_in "$name.out" 'Number of simulations' "$name: statistics of part of the run"
  expect_in "$name.out" 'Analysis of y aborted' "$name"
  reopen "$name" "print result all"
  grep -q '^ *Number of results *: *0 *$' "$name-check.out" || fail "$name: a result was kept"
  expect_in "$name-check.out" 'There is no result yet' "$name: print result all"
done

# ---- A parameter study with a failed point ----------------------------------------------
run study "create variable r 'resistance' distribution normal mean-std 200 20" \
  "create variable s 'load effect' distribution normal mean-std 100 30" \
  "create function margin 'safety margin R - S' formula ( include r 'resistance' s 'load effect' ) 'r - s'" \
  "create variable m 'safety margin' function margin r s" \
  "create event fail 'resistance exceeded' single m < 0" \
  "define parameter-study r-mean (180 1e308 220)" \
  "print parameter-study" \
  "run probability-analysis named-event fail"
[ $rc -eq 1 ] || fail "study: exit code $rc"
expect_in study.out 'using the values 180.0 1.0E+308' "study: the values defined"
expect_in study.out 'Parameter study: Mean of r = 1.000000E+308' "study: the point's start"
expect_in study.out 'Parameter study: 1 of 3 points failed:' "study: the failed points"
expect_in study.out 'point 2: Mean of r = 1.000000E+308' "study: the failed point"
expect_in study.out 'The result is stored marked as partial.' "study"
# No table row or message holds a number as asterisks.
! grep -qE '^ +\*{6,30} *$|[0-9:=] +\*{6,} *$' study.out || fail "study: a number as asterisks"
expect_not_in study.out '+309' "study: an exponent without its letter"
# The definition table: every value in its field.
grep -qE '^ +1\.0+E\+308 *$' study.out || fail "study: 1e308 in the definition table"
grep 'FORM  *Reliability index:' study.out | awk '{print $NF}' >betas
[ "$(wc -l <betas)" -eq 2 ] || fail "study: $(wc -l <betas) reliability indices printed, 2 expected"
relative "$(sed -n 1p betas)" 2.218801 1e-5 "study: beta at mR = 180"
relative "$(sed -n 2p betas)" 3.328201 1e-5 "study: beta at mR = 220"
reopen study "print result parameter-study main-result (beta-form)"
grep -q '^ *Number of results *: *1 *$' study-check.out || fail "study: the partial result was not kept"
expect_in study-check.out 'Partial result   : parameter-study point 2 failed' "study: the heading"
grep -qE '^ +1\.0+E\+308 +Undefined *$' study-check.out || fail "study: the failed point's row"
relative "$(awk '$1 == "1.80000E+02" {print $2}' study-check.out)" 2.218801 1e-4 "study: stored beta at mR = 180"
relative "$(awk '$1 == "2.20000E+02" {print $2}' study-check.out)" 3.328201 1e-4 "study: stored beta at mR = 220"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; tail -60 "$f"; done
  exit 1
fi
echo "failed runs: all checks passed"
