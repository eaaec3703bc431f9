#!/bin/sh
# The windowed session ends in order on SIGTERM (logout, shutdown) and
# SIGHUP, as closing its main window does: with the offscreen platform the
# program runs a command file that creates a variable, waits in its event
# loop, and gets the signal. The exit code is 1 (the session was cut
# short), standard error says why, and the model reopened in line mode holds
# the variable.
# Usage: kestra_windowed_signal_test.sh <program> <process test tools folder>
tools=$2
. "$tools/process_test.sh"
process_test_start windowed-signal "$1"
# Qt's runtime folder goes with the test's folder.
mkdir -m 700 runtime && XDG_RUNTIME_DIR=$work/runtime && export XDG_RUNTIME_DIR

for signal in TERM HUP; do
  name=w$signal
  echo "create variable zz 'made in the window' distribution normal mean-std 1 1" >"$name.cmd"
  QT_QPA_PLATFORM=offscreen "$program" "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name.cmd" </dev/null \
    >"$name.out" 2>"$name.err" &
  pid=$!
  # The journal has the command once it has run.
  i=0
  while ! grep -q "made in the window" "$name.jnl" 2>/dev/null && [ $i -lt 600 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  [ $i -lt 600 ] || fail "SIG$signal: the command never ran"
  sleep 0.5
  kill -"$signal" "$pid"
  # A window that does not notice the signal is ended after 30 s.
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  [ $rc -eq 1 ] || fail "SIG$signal: exit code $rc"
  expect_in "$name.err" "Signal SIG$signal received: the session ends, and the model keeps its work." "SIG$signal"
  printf 'print variable zz\nexit\n' | env -u DISPLAY "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD \
    >"$name-check.out" 2>&1
  expect_in "$name-check.out" "made in the window" "SIG$signal: the variable kept"
  expect_not_in "$name-check.out" "NOT BEEN CLOSED" "SIG$signal: the model closed"
done
if [ $failures -ne 0 ]; then
  for f in *.out *.err; do echo "== $f"; tail -20 "$f"; done
  exit 1
fi
echo "windowed signals: all checks passed"
