#!/bin/sh
# How a session ends when its input or its output does not end as asked,
# each run as a user meets it, checking the message, the exit code and the
# model reopened in a new process:
# - a command cut off by the end of its command file (and of the input
#   after it) is refused: code 1, and the model holds the commands before it;
# - a line of more than 999 characters on standard input is refused input
#   in line and in child mode: code 1, and the next line still runs;
# - a reader of standard output that goes away (a closed pipe): the session
#   ends as EXIT does, code 1, and the model keeps what the session made;
# - SIGTERM, SIGINT and SIGHUP, while the program waits for input and during
#   a long simulation: the session ends in order, code 1, with its work saved.
# Usage: kestra_session_end_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start session_end "$@"

# holds <model> <text> <what>: the model, reopened, lists the text.
holds() {
  printf 'print variable *\nexit\n' | "$program" /INTERFACE=LINE "/NAME=$1" /STATUS=OLD >"$1-check.out" 2>&1
  expect_in "$1-check.out" "$2" "$3"
  expect_not_in "$1-check.out" 'NOT BEEN CLOSED' "$3: the model was not closed"
}
lacks() {
  printf 'print variable *\nexit\n' | "$program" /INTERFACE=LINE "/NAME=$1" /STATUS=OLD >"$1-check.out" 2>&1
  expect_not_in "$1-check.out" "$2" "$3"
}

# ---- A command cut off at the end of the input --------------------------------------
# cut <name> <last line>: a command file of one whole command and the last
# line, without a line end; no more input after it.
cut_case() {
  printf "create variable a 'first' distribution normal mean-std 1 1\n%s" "$2" >"$1.cmd"
  "$program" /INTERFACE=LINE "/NAME=$1" /STATUS=NEW "/COMMAND-FILE=$1.cmd" </dev/null >"$1.out" 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$1: exit code $rc"
  expect_in "$1.out" 'The input ended inside a command: the command was not done.' "$1"
  holds "$1" "first" "$1"
}
cut_case cut_variable "create variable x 'never stored' distribution normal mean-std 1"
lacks cut_variable "never stored" "cut_variable: the cut variable was stored"
cut_case cut_display "set display destination"
cut_case cut_event "create event e 'e' single"
cut_case cut_continued "create variable x 'never stored' distribution normal \\"
# The same command whole: code 0.
printf "create variable a 'first' distribution normal mean-std 1 1\ncreate variable x 'whole second' distribution normal mean-std 1 1" >whole.cmd
"$program" /INTERFACE=LINE /NAME=whole /STATUS=NEW /COMMAND-FILE=whole.cmd </dev/null >whole.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "whole: exit code $rc"
expect_not_in whole.out 'The input ended inside a command' "whole"
holds whole "whole second" "whole"
# Cut off on standard input, after a FORCED-EXIT command file: the same.
printf "create variable a 'first' distribution normal mean-std 1 1\ncreate variable x 'x' distribution" |
  "$program" /INTERFACE=LINE /NAME=cut_stdin /STATUS=NEW >cut_stdin.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "cut_stdin: exit code $rc"
expect_in cut_stdin.out 'The input ended inside a command' "cut_stdin"
holds cut_stdin "first" "cut_stdin"

# ---- An over-long line on standard input ----------------------------------------------
long=$(printf '%01000d' 0)
for mode in line child; do
  if [ $mode = line ]; then set -- /INTERFACE=LINE; else set -- /PARENT-NETADDR=5 /PARENT-NODE=h; fi
  printf "create variable a 'first' distribution normal mean-std 1 1\n%s\ncreate variable b 'second' distribution normal mean-std 1 1\nexit\n" "$long" |
    "$program" "$@" "/NAME=long_$mode" /STATUS=NEW >"long_$mode.out" 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "long line in $mode mode: exit code $rc"
  expect_in "long_$mode.out" 'Input line longer than 999 characters refused.' "long line in $mode mode"
  holds "long_$mode" "second" "long line in $mode mode: the next line"
done
set -- "$program"
# 999 characters are taken: a comment line of that length changes nothing.
printf "create variable a 'first' distribution normal mean-std 1 1\n%%%0998d\nexit\n" 0 |
  "$program" /INTERFACE=LINE /NAME=long_ok /STATUS=NEW >long_ok.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "a line of 999 characters: exit code $rc"

# ---- Sessions fed through a named pipe ------------------------------------------------
# start <name> <stdout file or fifo> [options...]: the program on a new
# model, reading the fifo <name>.in (held open on descriptor 3), standard
# error in <name>.err; $pid is its process id.
start() {
  name=$1 output=$2
  shift 2
  rm -f "$name.in"
  mkfifo "$name.in"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "$@" <"$name.in" >"$output" 2>"$name.err" &
  pid=$!
  exec 3>"$name.in"
}
# wait_for <file> <text>: until the file holds the text (at most 60 s).
wait_for() {
  i=0
  while ! grep -qF -- "$2" "$1" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 600 ] || { fail "$1: [$2] never came"; return 1; }
    sleep 0.1
  done
}
# finish: closes the input and waits for the program; $rc is its code.
finish() {
  exec 3>&-
  wait "$pid"
  rc=$?
}

# A reader of standard output that goes away: the next output fails, and the
# session ends with the model saved.
mkfifo reader.pipe
start reader reader.pipe
exec 4<reader.pipe
echo "create variable a 'kept by the session' distribution normal mean-std 1 1" >&3
timeout 60 sh -c 'while IFS= read -r line; do case $line in *"Created variable a"*) exit 0 ;; esac; done; exit 1' <&4 ||
  fail "reader: the create was not reported"
exec 4<&-
echo "print variable a" >&3
echo "create variable b 'after the end' distribution normal mean-std 1 1" >&3
finish
[ $rc -eq 1 ] || fail "reader gone: exit code $rc (141 is death by SIGPIPE)"
expect_in reader.err 'Standard output cannot be written (Broken pipe): the session ends' "reader gone"
holds reader 'kept by the session' "reader gone"

# Signals while the program waits for input. A background job of a shell
# without job control starts with SIGINT ignored, which the program keeps
# (as it keeps nohup's SIGHUP): the SIGINT run gets it back first.
for signal in TERM INT HUP; do
  name=signal_$signal
  if [ $signal = INT ]; then
    rm -f "$name.in"
    mkfifo "$name.in"
    python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
      "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW <"$name.in" >"$name.out" 2>"$name.err" &
    pid=$!
    exec 3>"$name.in"
  else
    start "$name" "$name.out"
  fi
  echo "create variable a 'made before the signal' distribution normal mean-std 1 1" >&3
  wait_for "$name.out" 'Created variable a'
  kill -"$signal" "$pid"
  wait "$pid"
  rc=$?
  exec 3>&-
  [ $rc -eq 1 ] || fail "SIG$signal while waiting: exit code $rc"
  expect_in "$name.err" "Signal SIG$signal received: the session ends, and the model keeps its work." "SIG$signal"
  expect_in "$name.out" 'Database file closed' "SIG$signal"
  holds "$name" 'made before the signal' "SIG$signal"
done

# SIGTERM during a long simulation: the simulation stops at its next
# interrupt poll, and the session ends in order.
start long_run long_run.out
cat "$data/long_simulation.cmd" >&3
wait_for long_run.out 'Created event fail'
sleep 1
started=$(date +%s)
kill -TERM "$pid"
wait "$pid"
rc=$?
exec 3>&-
ended=$(date +%s)
[ $rc -eq 1 ] || fail "SIGTERM during a simulation: exit code $rc"
[ $((ended - started)) -le 10 ] || fail "SIGTERM during a simulation: the end took $((ended - started)) s"
expect_in long_run.err 'Signal SIGTERM received' "SIGTERM during a simulation"
holds long_run "margin" "SIGTERM during a simulation"

if [ $failures -ne 0 ]; then
  for f in *.out *.err; do echo "== $f"; tail -15 "$f"; done
  exit 1
fi
echo "session ends: all checks passed"
