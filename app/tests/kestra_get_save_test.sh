#!/bin/sh
# The Get menu and Save Result as a user runs them: a command file runs FORM,
# gets the main result and transformed points (printed to standard output, as
# there is no parent process) and saves the result; a new process reopens the
# model with the saved result current and gets from it; in child mode the
# answer goes to the parent with the prompt; bad input is refused with a
# message.
# Usage: kestra_get_save_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start get-save "$@"
# The lines of a dumped key and its first value, joined: "key = value" (a
# prompt without line end may stand before the key).
answers() {
  awk '{ sub(/^# /, "") } /^  [^ ].* :$/ { key = substr($0, 3, length($0) - 4); getline; sub(/^ +/, ""); print key " = " $0 }' "$1"
}
# expect_value <answers> <key> <value> <tolerance> <what>: an answer of the
# key lies within the tolerance of the value (a double reaches the parent
# with every digit it has, so it is compared as a number).
expect_value() {
  awk -v key="$2" -v want="$3" -v tol="$4" -F ' = ' \
    '$1 == key { d = $2 - want; if (d < 0) d = -d; if (d <= tol) found = 1 } END { exit !found }' "$1" ||
    fail "$5: $2 = $3 (within $4) not in $1"
}

# 1. The command file: answers on standard output, the result saved.
run_command_file get_save.jnl
answers run.out >run.answers
expect_in run.out 'FORM  Reliability index:       3.2500' "FORM beta"
expect_in run.answers 'ResultName = Beta-FORM' "main result"
expect_value run.answers ResultValue 3.25 1e-12 "main result"
expect_in run.answers 'Coordinate = x1' "U space of x1"
expect_in run.answers 'Coordinate = l1' "U space of l1"
# u of x1 at 12 is 1 and of l1 at 12 1.01964082870560 (closed form above).
expect_value run.answers U 1 1e-12 "U space of x1"
expect_value run.answers U 1.01964082870560 1e-12 "U space of l1"
expect_value run.answers X 7 1e-12 "X space value"
expect_in run.out 'kept is now the selected result' "save"
for line in 'GET RESULT MAIN-RESULT' 'GET U-SPACE' 'SAVE RESULT kept'; do
  expect_in m1.jnl "$line" "journal"
done

# 2. The saved result reopens in a new process, current and intact; the Save
#    menu is not offered, as no unsaved result exists.
printf 'print result summary\nget result main-result prob-form\nsave result again\nexit\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >reopen.out 2>&1
answers reopen.out >reopen.answers
expect_in reopen.out 'Number of results            :      1' "reopened results"
expect_in reopen.out 'Selected result              : kept' "reopened selection"
expect_in reopen.out 'Result name      : kept' "reopened result printed"
expect_in reopen.out 'FORM Probability:                5.77025E-04' "reopened result printed"
# Phi(-3.25) = 5.77025042390767e-4 (closed form).
expect_value reopen.answers ResultValue 5.77025042390767e-4 1e-17 "reopened main result"
if grep -q 'ResultName = Beta' reopen.answers; then fail "reopened: an answer of the first run"; fi

# 3. Child mode: the answer reaches the parent together with the prompt, once.
printf 'get result main-result beta-form\nexit\n' |
  "$program" /PARENT-NETADDR=5 /PARENT-NODE=h /NAME=m1 /STATUS=OLD >child.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "child mode: exit code $rc"
answers child.out >child.answers
expect_once child.answers 'ResultName = Beta-FORM' "child mode"
expect_once child.answers 'ResultValue = ' "child mode"
expect_value child.answers ResultValue 3.25 1e-12 "child mode"
awk '/ResultValue :/ { seen = 1 } seen && /Prompt :/ { found = 1 } END { exit !found }' child.out ||
  fail "child mode: no prompt after the answer"
# The dialog's own values never go to the parent.
if grep -q '^  Tar :' child.out; then fail "child mode: the dialog buffer was sent"; fi

# 4. Bad input: named in a message, nothing answered, the run goes on.
printf 'get u-space e1 ( q1 12 )\nget u-space e1 ( only l1 12 )\nexit\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >bad.out 2>&1
expect_in bad.out 'Variable q1 is not recognised.' "unknown variable"
expect_in bad.out 'U space calculation aborted.' "unknown variable"
expect_in bad.out 'Variable l1 is not a part of event e1.' "variable of another event"
expect_in bad.out 'Database file closed' "bad input"
if grep -q '^  U :' bad.out; then fail "bad input: a point was answered"; fi

# 5. The design point of a correlated pair in the U, V and X space (closed
#    forms in design_point.jnl). The search stops near the design point, so
#    the point is compared with the closed form to 0.02; the three spaces
#    must agree with each other to rounding: |u| = beta, v = L u and
#    x = mean + std v.
cp "$data/design_point.jnl" point-commands.jnl
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=point-commands.jnl </dev/null >point.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "design point run: exit code $rc"
expect_in point.out 'FORM  Reliability index:       2.8868' "design point beta"
answers point.out | awk '$1 == "DesignPoint" { print $3 }' >point.values
[ "$(wc -l <point.values)" -eq 6 ] || fail "design point: not six answers"
awk 'function abs(a) { return a < 0 ? -a : a }
  { p[NR] = $1 }
  END {
    bad = 0
    if (abs(p[1] + 2.5) > 0.02 || abs(p[2] - 1.443376) > 0.02) { print "u off the closed form"; bad = 1 }
    if (abs(sqrt(p[1] ^ 2 + p[2] ^ 2) - 2.88675) > 1e-3) { print "|u| is not beta"; bad = 1 }
    if (abs(p[3] - p[1]) > 1e-9 || abs(p[4] - (0.5 * p[1] + sqrt(0.75) * p[2])) > 1e-9) { print "v is not L u"; bad = 1 }
    if (abs(p[5] - (200 + 20 * p[3])) > 1e-6 || abs(p[6] - (150 + 10 * p[4])) > 1e-6) { print "x is not mean + std v"; bad = 1 }
    exit bad
  }' point.values || fail "design point: the spaces disagree ($(tr '\n' ' ' <point.values))"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/get\|GET\|Result\|result/,$p' "$f" | head -80; done
  exit 1
fi
echo "get and save from a command file: all checks passed"
