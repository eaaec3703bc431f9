#!/bin/sh
# Assigns a correlation and starting points from a command file, as an
# engineer does, runs FORM on a correlated lognormal pair and checks the
# reliability index against an independent reference; then checks what the
# model file keeps after it is reopened.
# Usage: kestra_assign_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start assign "$@"

run_command_file correlated_lognormal.jnl
expect_in run.out 'Created basic correlation between r and s with value 0.3' "correlation"
expect_in run.out 'Assigned FORM/SORM starting point to variable r' "starting point of r"
expect_in run.out 'Assigned FORM/SORM starting point to variable s' "starting point of s"
expect_in run.out 'Assigned FORM/SORM starting point to the event e1' "starting point of e1"
# beta = (ln 10 - ln(1.04)/2 - ln 8) / sqrt(ln 1.04) = 1.0277264 (closed form;
# OpenTURNS 1.20 FORM on the correlated pair: 1.02772638, see the command file).
expect_in run.out 'FORM  Reliability index:       1.0277' "FORM beta"
for line in 'ASSIGN CORRELATION' 'ASSIGN STARTING-POINT VARIABLE r' 'ASSIGN STARTING-POINT EVENT e1'; do
  expect_in m1.jnl "$line" "journal"
done

# Reopened, the model keeps the correlation (it is changed, not created) and
# the starting point of r (the update shows it as the value to keep).
printf 'assign correlation (r s) normalized numerical 0.4\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >reopen.out 2>&1
expect_in reopen.out 'Changed correlation between r and s to normalized correlation value 0.4' "reopened correlation"
# A value outside (-1, 1) is refused before it reaches the model.
printf 'assign correlation (r s) basic numerical 1.2\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >refused.out 2>&1
expect_in refused.out 'Value: 1.2 is too large. It must be > -1 and < 1.' "correlation out of range"

# The dialogs that show a variable's assignment open before the variable is
# chosen: a command names it afterwards; the continuous-process run opens
# with no event to list. The maximum of 5 standard normal
# occurrences has mean 1.16296447 (order statistics of the normal law).
cat >more.jnl <<'END'
create variable x 'process' distribution normal mean-std 0 1
create variable xd 'derivative' distribution normal mean-std 0 2
assign continuous-process time-derivatives x select xd
run continuous-process crossing-rate single-event x > 3
assign extreme-value x max-of-n 5
assign optimisation-bounds x model-space on -3 off
assign sub-level-integration x on
assign starting-point variable xd 0.5
print starting-point variable xd
print variable x
END
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=more.jnl </dev/null >more.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "assignments opened before a choice: exit code $rc"
expect_in more.out 'Assigned extreme type: Max of 5 independent occurrences to x.' "extreme value"
expect_in more.out 'Assigned optimisation bounds to x: Lower: -3.0. Upper: None.' "optimisation bounds"
expect_in more.out 'Sublevel integration turned On for variable x.' "sub-level integration"
expect_in more.out 'Assigned variable xd as time derivative process for variable x.' "time derivative"
expect_in more.out 'Mean         1.16296447' "mean of the extreme"
expect_in more.out 'Starting Points for FORM-SORM optimization' "starting-point report"
expect_in more.out 'xd           Distribution        5.000000000E-01' "starting point printed"
# With no event in the model, a single event is analysed: Rice's formula
# gives 2 / (2 pi) exp(-4.5) = 3.536103E-03 up-crossings of the level 3.
expect_in more.out 'FORM  Crossing rate:  3.53610E-03' "crossing rate of a single event"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '1,200p' "$f"; done
  exit 1
fi
echo "assignments from a command file: all checks passed"
