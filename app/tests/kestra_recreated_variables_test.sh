#!/bin/sh
# Variables deleted, renamed and made again under their old names, then used
# as the arguments of a function variable: the model links each argument to
# the variable that holds the name now (FORM's answer against its closed
# form), says nothing of names that already exist, and, reopened, holds each
# variable once with its own definition.
# Usage: kestra_recreated_variables_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start recreated_variables "$@"

cat >commands.jnl <<'END'
create variable x1 'x1' distribution normal mean-std 1 1
create variable x2 'x2' distribution normal mean-std 2 1
create variable x3 'x3' distribution normal mean-std 3 2
delete variable x2
rename variable x3 y3
create variable x2 'again' distribution normal mean-std 0.5 2
create variable x3 'new x3' distribution normal mean-std 10 1
create function margin 'k less the sum' formula ( include k 'k' a1 't' a2 't' a3 't' ) 'k - (a1 + a2 + a3)'
create variable g 'margin' function margin 6 x1 x2 y3
create event fail 'failure' single g < 0
run probability-analysis named-event fail
exit
END
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
expect_in run.out 'Renamed variable x3 to y3' "rename"
expect_in run.out 'Created variable x2 as Normal( Mean-StD: 0.5, 2 )' "x2 made again"
expect_in run.out 'Created variable x3 as Normal( Mean-StD: 10, 1 )' "x3 made again after the rename"
expect_in run.out 'Created variable g as margin( 6, x1, x2, y3 )' "function variable"
expect_not_in run.out 'already exist' "names made again"
# g = 6 - (x1 + x2 + y3): mean 6 - (1 + 0.5 + 3) = 1.5, standard deviation
# sqrt(1 + 4 + 4) = 3, so beta = 0.5 and P = Phi(-0.5) = 0.308538.
expect_in run.out 'FORM  Reliability index:       0.5000' "FORM beta"
expect_in run.out 'FORM  Probability:        3.08538E-01' "FORM probability"

cat >reopen.jnl <<'END'
print variable x2
print variable y3
print variable x3
run probability-analysis named-event fail
exit
END
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=reopen.jnl </dev/null >reopen.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "reopened model: exit code $rc"
expect_in reopen.out 'Number of variables          :      5' "reopened variables"
expect_in reopen.out 'Distribution Normal            1 Mean         0.5' "x2's definition"
expect_in reopen.out 'Distribution Normal            1 Mean         3.0' "y3's definition"
expect_in reopen.out 'Distribution Normal            1 Mean         10.0' "x3's definition"
expect_in reopen.out 'FORM  Probability:        3.08538E-01' "FORM probability in the reopened model"

[ $failures -eq 0 ] || { show_runs run.out reopen.out; exit 1; }
echo "recreated_variables: all checks passed"
