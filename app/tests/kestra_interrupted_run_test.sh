#!/bin/sh
# An analysis cut short by SIGTERM, SIGINT or SIGHUP, in line mode and in
# child mode, as a user meets it: the signal comes once the simulation has
# started (its heading is on the output), the session ends in order with
# code 1, and the model reopened in a new process holds the session's
# variables but no result: none counted at the opening, and neither "print
# result all" nor "delete result ?" finds one to name. The same for a
# parameter study stopped at its second point. A model that an older version
# left holding the running analysis's record loses it at the opening.
# Usage: kestra_interrupted_run_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start interrupted_run "$@"

MODEL="create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 100 30
create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )
create variable m 'margin' function g r s
create event f 'failure' single m < 0
define probability-simulation monte-carlo simulations 2000000000
select analysis-method probability-analysis monte-carlo-simulation central-normal"

# start <name> <mode> <signal>: the program on a new model reading the fifo
# <name>.in (held open on descriptor 3), output in <name>.out and <name>.err;
# $pid is its process id. A background job of a shell without job control
# starts with SIGINT ignored, which the program keeps: the job gets the
# signal's default back before the program starts.
start() {
  name=$1
  if [ "$2" = line ]; then set -- /INTERFACE=LINE; else set -- /PARENT-NETADDR=5 /PARENT-NODE=h; fi
  rm -f "$name.in"
  mkfifo "$name.in"
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    "$program" "$@" "/NAME=$name" /STATUS=NEW <"$name.in" >"$name.out" 2>"$name.err" &
  pid=$!
  exec 3>"$name.in"
}
# wait_for <file> <text> [count]: until the file holds the text (count times;
# at most 60 s). A file the program's shell has not made yet counts none: an
# empty count would end the loop at once and send the signal too early.
wait_for() {
  i=0
  while n=$(grep -cF -- "$2" "$1" 2>/dev/null); [ "${n:-0}" -lt "${3:-1}" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || { fail "$1: [$2] never came"; return 1; }
    sleep 0.1
  done
}
# no_result <name> <what>: the model reopens with its variables and no
# result: none counted at the opening, and neither "print result all" nor
# "delete result ?" finds one (each in a process of its own: a refused
# command ends a session fed from a pipe).
no_result() {
  for command in 'print result all' 'delete result ?'; do
    printf 'print variable r\n%s\nexit\n' "$command" |
      "$program" /INTERFACE=LINE "/NAME=$1" /STATUS=OLD >"$1-check.out" 2>&1
    expect_in "$1-check.out" 'resistance' "$2: the session's variables"
    grep -q '^ *Number of results *: *0 *$' "$1-check.out" || fail "$2: results counted at the opening"
    expect_in "$1-check.out" 'There is no result yet' "$2: $command"
    expect_not_in "$1-check.out" '# ##' "$2: $command: a result of the running analysis's name"
    expect_not_in "$1-check.out" 'NOT BEEN CLOSED' "$2: the model was not closed"
  done
}

for mode in line child; do
  for signal in TERM INT HUP; do
    name=${mode}_$signal
    start "$name" "$mode"
    printf '%s\nrun probability-analysis named-event f\n' "$MODEL" >&3
    wait_for "$name.out" 'Starting Monte Carlo simulation'
    kill -"$signal" "$pid"
    wait "$pid"
    rc=$?
    exec 3>&-
    [ $rc -eq 1 ] || fail "$name: exit code $rc"
    expect_in "$name.out" 'Terminated' "$name"
    expect_in "$name.err" "Signal SIG$signal received" "$name"
    no_result "$name" "$name"
  done
done

# A parameter study stopped at its second point: none of it is kept. The
# simulations stop at a coefficient of variation of 0.001, which the first
# point (P = 0.5) reaches after about a million and the second
# (P = 2.8E-03) after some 360 million.
start study line
printf '%s\ndefine probability-simulation monte-carlo coefficient-of-variation 0.001\ndefine parameter-study r-mean (100 200 220)\nrun probability-analysis named-event f\n' "$MODEL" >&3
wait_for study.out 'Starting Monte Carlo simulation' 2
kill -TERM "$pid"
wait "$pid"
rc=$?
exec 3>&-
[ $rc -eq 1 ] || fail "study: exit code $rc"
no_result study "study"

# A model left by an older version holding the running analysis's result
# record: a model with two FORM results, the first renamed AAAAAAAAAAAA and
# then given the running result's name in the file's bytes (its name is
# kept as four characters a word, each word's bytes reversed; a name before
# "LastAnalysis" keeps the key order). Opened, it loses that record and its
# parts and keeps every other record: the variables, the event and the
# result LastAnalysis, which prints; a second opening finds nothing to do.
printf '%s
' "create variable r 'resistance' distribution normal mean-std 200 20" \
  "create variable s 'load' distribution normal mean-std 100 30" \
  "create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )" \
  "create variable m 'margin' function g r s" "create event f 'failure' single m < 0" \
  'run probability-analysis named-event f' 'rename result lastanalysis AAAAAAAAAAAA' \
  'run probability-analysis named-event f' exit >old.cmd
"$program" /INTERFACE=LINE /NAME=old /STATUS=NEW /COMMAND-FILE=old.cmd </dev/null >old-make.out 2>&1 ||
  fail "old model: not made"
[ "$(LC_ALL=C grep -c -a 'AAAAAAAAAAAA' old.mod)" -ge 1 ] || fail "old model: the name to replace is not in its bytes"
LC_ALL=C perl -0777 -pi -e 's/AAAAAAAAAAAA/## # ## # ##/g' old.mod
for k in 1 2; do
  printf 'print variable r
print result all
exit
' |
    "$program" /INTERFACE=LINE /NAME=old /STATUS=OLD >"old-$k.out" 2>&1
  [ $? -eq 0 ] || fail "old model, opening $k: exit code not 0"
  grep -q '^ *Number of results *: *1 *$' "old-$k.out" || fail "old model, opening $k: results counted"
  grep -q '^ *Number of variables *: *3 *$' "old-$k.out" || fail "old model, opening $k: variables counted"
  expect_in "old-$k.out" 'resistance' "old model, opening $k: the variables"
  expect_in "old-$k.out" 'FORM Reliability index:               2.7735' "old model, opening $k: LastAnalysis"
done
expect_in old-1.out 'The model held the result of an analysis that was cut short, with no' "old model: said"
expect_in old-1.out '"# ## ## ## #"): it has been removed.' "old model: the name said"
expect_not_in old-2.out 'cut short' "old model: said again at the second opening"
printf 'delete result ?\n' | "$program" /INTERFACE=LINE /NAME=old /STATUS=OLD >old-list.out 2>&1
expect_not_in old-list.out '# ##' "old model: the record listed"
expect_in old-list.out 'LastAnalysis' "old model: the other result listed"

if [ $failures -ne 0 ]; then
  for f in *.out *.err; do echo "== $f"; tail -25 "$f"; done
  exit 1
fi
echo "interrupted runs: all checks passed"
