#!/bin/sh
# Builds a model from a command file as an engineer does, runs FORM through
# the program, and checks the answer against its closed form; then the same
# command file replayed from the journal it wrote gives the same answer, and
# the events the run made for itself are gone (only the user's remain).
# Usage: kestra_analysis_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start analysis "$@"

run_command_file normal_threshold.jnl
expect_in run.out 'Created variable x1 as Normal( Mean-StD: 10, 2 )' "variable"
expect_in run.out 'Created event e1 as x1 < 3.5' "event"
# The lists refilled after the variable was created serve no open dialog: a
# model without events yet says nothing about it.
grep -q 'No event exists' run.out && fail "an empty event list announced while creating a variable"
# beta = 6.5/2 and Phi(-3.25) = 5.770250e-4 (closed form).
expect_in run.out 'FORM  Reliability index:       3.2500' "FORM beta"
expect_in run.out 'FORM  Probability:        5.77025E-04' "FORM probability"
# The result and the model as the reports print them.
expect_in run.out 'FORM Probability:                5.77025E-04' "Print Result Summary"
expect_in run.out 'FORM Reliability index:               3.2500' "Print Result Summary"
expect_in run.out 'Distribution Normal            1 Mean         10.0' "Print Variable"
expect_in run.out 'Database file closed' "closing"
[ -f m1.mod ] || fail "no model file"
for line in 'CREATE VARIABLE x1' 'CREATE EVENT e1' 'RUN PROBABILITY-ANALYSIS NAMED-EVENT e1' 'PRINT RESULT SUMMARY'; do
  expect_in m1.jnl "$line" "journal"
done

# The journal replays into a second model with the same answer.
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=m1.jnl </dev/null >replay.out 2>&1
expect_in replay.out 'FORM  Probability:        5.77025E-04' "replayed FORM probability"

# Reopened, the first model holds the variable, no event (the run's own
# temporary events are gone, and the file deleted e1) and the run's result;
# its menus follow its contents, so the variable can be changed at once.
printf 'change variable ?\n' | "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >reopen.out 2>&1
expect_in reopen.out 'Number of variables          :      1' "reopened variables"
expect_in reopen.out 'Number of events             :      0' "reopened events"
expect_in reopen.out 'Number of results            :      1' "reopened results"
expect_in reopen.out 'Variable Name? /x1/' "change variable offered"

# Renamed, the variable keeps its definition under its new name.
printf 'rename variable x1 r1\nprint variable r1\n' | "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >rename.out 2>&1
expect_in rename.out 'Renamed variable x1 to r1' "rename"
expect_in rename.out '!     r1     !' "renamed variable printed"
expect_in rename.out 'Distribution Normal            1 Mean         10.0' "renamed variable's definition"

if [ $failures -ne 0 ]; then
  for f in *.out m1.jnl; do echo "== $f"; sed -n '1,200p' "$f"; done
  exit 1
fi
echo "analysis from a command file: all checks passed"
