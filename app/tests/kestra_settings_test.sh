#!/bin/sh
# Analysis settings as an engineer changes them from a command file: the
# FORM optimiser, the Monte Carlo count and CPU time, the seeds, a
# differentiation increment, the print page height and the title. The
# printed settings and the FORM result's own settings show them; they stay
# in the model when it is reopened (the page height, a setting of the
# session, goes back to its default); Reset gives the program's defaults
# back; an illegal value ends the run with a failing exit code. The nested
# analysis dialogs offer each item once, under its level.
# Usage: kestra_settings_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start settings "$@"
# The changed settings as the settings rows print them ($1 the file).
changed() {
  expect_in "$1" '                        Optimization            SQP' "$2 optimiser"
  expect_in "$1" '                                                Max Iter:  50' "$2 iterations"
  expect_in "$1" '                                                Max Steps: 20' "$2 steps"
  expect_in "$1" '                                                Conv Crit: 1.0E-05' "$2 convergence"
  expect_in "$1" '                        Differentiation         Uspace Increments' "$2 increments"
  expect_in "$1" '                                                Gradients: 2.0E-03' "$2 increment"
}

run_command_file settings.jnl
section run.out 'print analysis-settings' >settings.out
changed settings.out "Print Analysis Settings"
expect_in settings.out 'Monte Carlo Sim (Prob)  Stop Criteria:          Simulations: 5000' "simulations"
expect_in settings.out '                                                CPU seconds: 100.0' "CPU time"
expect_in settings.out '                        Seeds                   Specified' "seeds"
expect_in settings.out '                                                Seed 3:  33' "third seed"
# beta = (10 - 3.5)/2 whatever the optimiser's settings.
expect_in run.out 'FORM  Reliability index:       3.2500' "FORM beta"
section run.out 'print result analysis-settings' >result.out
expect_in result.out '!        Plate girder        !' "title in the result's box"
changed result.out "the result's settings"
# A FORM result keeps no simulation rows.
expect_not_in result.out 'Simulations:' "the result's settings"

# Reopened in a new process: the settings and the result's rows are kept,
# the page height is the session's default again.
printf 'print analysis-settings\nprint result analysis-settings\nset print page-height ?\n' >reopen.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=reopen.jnl </dev/null >reopen.out 2>&1
section reopen.out 'print analysis-settings' >settings2.out
changed settings2.out "reopened settings"
expect_in settings2.out 'Monte Carlo Sim (Prob)  Stop Criteria:          Simulations: 5000' "reopened simulations"
expect_in settings2.out '                                                Seed 1:  11' "reopened seeds"
section reopen.out 'print result analysis-settings' >result2.out
expect_in result2.out '!        Plate girder        !' "reopened title"
changed result2.out "reopened result's settings"
expect_in reopen.out 'Page Height? /60/' "page height reset at start"

# Reset: the FORM-SORM and Monte Carlo dialogs give the program's defaults
# back (the seeds, in a dialog without Reset, stay).
printf 'define form reset\ndefine probability-simulation monte-carlo reset\nprint analysis-settings\n' >reset.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=reset.jnl </dev/null >reset.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "reset run: exit code $rc"
section reset.out 'print analysis-settings' >settings3.out
expect_in settings3.out '                                                Max Iter:  40' "reset iterations"
expect_in settings3.out '                                                Max Steps: 10' "reset steps"
expect_in settings3.out 'Monte Carlo Sim (Prob)  Stop Criteria:          Simulations: 1000' "reset simulations"
expect_not_in settings3.out 'CPU seconds: 100.0' "reset CPU time"
expect_in settings3.out '                                                Seed 2:  22' "seeds kept"

# The Monte Carlo method chosen in the Select dialog titles its stop
# criteria: "Adjusted" after the adjusted method, the plain title otherwise.
printf 'select analysis-method probability-analysis monte-carlo-simulation adjusted\nprint analysis-settings\n' >adjusted.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=adjusted.jnl </dev/null >adjusted.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "adjusted run: exit code $rc"
section adjusted.out 'print analysis-settings' >settings4.out
expect_in settings4.out 'Adjusted Monte Carlo Si Stop Criteria:          Simulations: 1000' "adjusted simulations"

# An illegal value: the bound message, the command refused, the rest of
# the file not run, a failing exit code; the setting keeps its value.
printf 'define form optimization sqp 0 20 1e-5\ndefine analysis-option uspace-1 0.5\n' >illegal.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=illegal.jnl </dev/null >illegal.out 2>&1
rc=$?
[ $rc -ne 0 ] || fail "illegal value: exit code 0"
expect_in illegal.out 'Maximum iterations: 0 is too small. It must be >= 1.' "bound message"
expect_in illegal.out 'Input file error. Please correct command.' "refusal"
expect_not_in illegal.out 'define analysis-option uspace-1 0.5' "command after the refusal"

# The nested analysis dialogs: their items stand under "Global" and
# "System", each offered once (not every label twice, the system level's
# out of reach), and a value given under one level is that level's only.
# offered <name> <command ending in "?"> <words...>: the command on standard
# input lists each word exactly once.
offered() {
  name=$1 command=$2
  shift 2
  printf '%s\n' "$command" | "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >"$name.out" 2>&1
  sed -n '/^# $/,/?/p' "$name.out" | sed '$d' >"$name.list"
  for word in "$@"; do expect_once "$name.list" "$word" "$command"; done
}
offered nested-options 'define analysis-option nested ?' DIFFERENTIATION GRADIENT-CALCULATION U-SPACE-BOUNDS \
  INTERMEDIATE-RESULTS
for topic in differentiation gradient-calculation u-space-bounds intermediate-results; do
  offered "nested-$topic" "define analysis-option nested $topic ?" GLOBAL SYSTEM
done
for level in global system; do
  offered "nested-increments-$level" "define analysis-option nested differentiation $level ?" USPACE-1 USPACE-2 \
    RELATIVE ABSOLUTE LIMIT
  offered "nested-optimiser-$level" "define form-sorm nested $level ?" OPTIMIZATION
done
offered nested-form 'define form-sorm nested ?' GLOBAL SYSTEM
printf '%s\n' 'define analysis-option nested differentiation system uspace-1 0.002' \
  'define analysis-option nested intermediate-results global low' \
  'define form-sorm nested system optimization sqp 77 20 0.001' 'print analysis-settings' >nested.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=nested.jnl </dev/null >nested.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "nested settings: exit code $rc"
section nested.out 'print analysis-settings' >settings5.out
expect_in settings5.out '                                                Global calc: Low' "nested global level"
expect_in settings5.out '                                                System calc: None' "nested system level"
sed -n '/Glob. lev. Diff./,/Syst. lev. Gradients/p' settings5.out >global5.out
sed -n '/Syst. lev. Diff./,/Gdis. lev. Diff./p' settings5.out >system5.out
expect_in global5.out 'Gradients: 1.0E-03' "nested global increment kept"
expect_in system5.out 'Gradients: 2.0E-03' "nested system increment"
for level in global:40 system:77; do
  printf '%s\n' "define form-sorm nested ${level%:*} optimization sqp ?" |
    "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >"iterations-${level%:*}.out" 2>&1
  expect_in "iterations-${level%:*}.out" "Maximum iterations? /${level#*:}/" "nested ${level%:*} iterations"
done

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '1,300p' "$f"; done
  exit 1
fi
echo "analysis settings from a command file: all checks passed"
