#!/bin/sh
# Line mode's standard output to a file goes in blocks, not a write per
# message; what a user reads in the file must not show it:
# - standard output and standard error sharing one file keep the order in
#   which the messages were made (an error between two listings stays
#   between them);
# - a reader following the file while a long analysis runs, with no input
#   read meanwhile, sees the lines written before the analysis, and the
#   analysis's own first line, while the program still runs.
# Usage: kestra_output_order_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start output_order "$@"

# line_of <file> <text>: the number of the first line holding the text, or 0.
line_of() { grep -nF -- "$2" "$1" | head -1 | cut -d: -f1 | grep . || echo 0; }

# in_order <file> <what> <text>...: each text is on a later line than the one
# before it.
in_order() {
  file=$1 what=$2
  shift 2
  previous=0 previous_text=
  for text in "$@"; do
    n=$(line_of "$file" "$text")
    if [ "$n" -eq 0 ]; then
      fail "$what: [$text] not in $file"
    elif [ "$n" -le "$previous" ]; then
      fail "$what: [$text] (line $n) is not after [$previous_text] (line $previous)"
    fi
    previous=$n previous_text=$text
  done
}

# ---- Both streams in one file ----------------------------------------------------------
# A command cut off by the end of its file, with FORCED-EXIT: the listing of
# the file (standard output), the refusal of the cut command (standard
# error) and the forced exit's word (standard output again), with no input
# read between them.
printf "create variable a 'first' distribution normal mean-std 1 1\ncreate variable x 'x' distribution" >cut.cmd
"$program" /INTERFACE=LINE /NAME=cut /STATUS=NEW /COMMAND-FILE=cut.cmd /FORCED-EXIT=ON </dev/null >cut.out 2>&1
rc=$?
[ $rc -eq 1 ] || fail "cut: exit code $rc"
in_order cut.out "one file" 'Created variable a' 'Closing input file: cut.cmd' \
  'The input ended inside a command: the command was not done.' 'Program exit requested from command line' \
  'Database file closed' 'Exit from KESTRA'
# The same streams apart hold the same lines.
"$program" /INTERFACE=LINE /NAME=cut2 /STATUS=NEW /COMMAND-FILE=cut.cmd /FORCED-EXIT=ON </dev/null >cut2.out 2>cut2.err
expect_in cut2.err 'The input ended inside a command' "apart"
expect_not_in cut2.out 'The input ended inside a command' "apart"
in_order cut2.out "apart" 'Created variable a' 'Program exit requested from command line' 'Exit from KESTRA'

# ---- A reader following the file during a long analysis ---------------------------------
# The command file ends with a simulation of two thousand million samples,
# which runs until the test stops it or for a minute of processor time; the
# program reads no input meanwhile. The line must come well before that
# minute: held output is passed on within a tenth of a second.
{
  cat "$data/long_simulation.cmd"
  echo exit
} >long.cmd
"$program" /INTERFACE=LINE /NAME=long /STATUS=NEW /COMMAND-FILE=long.cmd </dev/null >long.out 2>long.err &
pid=$!
i=0
while ! grep -qF 'Starting Monte Carlo simulation' long.out 2>/dev/null; do
  i=$((i + 1))
  if [ $i -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
    fail "long run: the simulation's first line never came while the program ran"
    break
  fi
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "long run: the program ended before the simulation was stopped"
in_order long.out "long run" 'Created variable r' 'Created event fail' 'Starting Monte Carlo simulation'
kill -TERM "$pid"
wait "$pid"
rc=$?
[ $rc -eq 1 ] || fail "long run: exit code $rc after SIGTERM"
expect_in long.out 'Database file closed' "long run: the end after SIGTERM"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "output order: all cases passed"
