#!/bin/sh
# The parallel example on three processes (mpirun -np 3 --oversubscribe)
# beside one, as run.sh runs it: Monte Carlo, directional simulation and
# FORM print the same reports digit for digit, but for the time of the
# opening ("Access time"), and end with exit code 0. Then a point whose
# evaluation fails: the run on three processes fails as the one on one
# process does, with the same report and exit code, and the library's
# message comes from a process that evaluates points (mpirun --tag-output
# names it), so the points did go to the workers. SLOW_MS = 0: the bare
# formula, a quick test.
# Usage: compare_processes.sh <build folder> <examples/parallel folder>
set -u
build=$1
here=$2
KESTRA_BUILD=$build
OMPI_ALLOW_RUN_AS_ROOT=1
OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
SLOW_MS=0
export KESTRA_BUILD OMPI_ALLOW_RUN_AS_ROOT OMPI_ALLOW_RUN_AS_ROOT_CONFIRM SLOW_MS
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-parallel-compare.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/ini"
KESTRA_INI_DIR=$work/ini
export KESTRA_INI_DIR
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# run NAME METHOD K [mpirun options]: run.sh K METHOD; the report in
# $work/NAME.K.out with the opening's time taken out, the error stream in
# NAME.K.err, the exit code in NAME.K.rc.
run() {
  name=$1 method=$2 k=$3
  shift 3
  MPIRUN_OPTIONS="--oversubscribe $*" sh "$here/run.sh" "$k" "$method" >"$work/$name.$k.raw" 2>"$work/$name.$k.err"
  echo $? >"$work/$name.$k.rc"
  grep -v 'Access time  :' "$work/$name.$k.raw" >"$work/$name.$k.out"
}
rc() { cat "$work/$1.rc"; }

for method in monte-carlo directional form; do
  run "$method" "$method" 1
  run "$method" "$method" 3
  [ "$(rc "$method.1")" = 0 ] || fail "$method on one process: exit code $(rc "$method.1")"
  [ "$(rc "$method.3")" = 0 ] || {
    fail "$method on three processes: exit code $(rc "$method.3")"
    tail -20 "$work/$method.3.err"
  }
  grep -q '^Closing input file: commands.jnl' "$work/$method.3.out" ||
    fail "$method on three processes: the command file did not run to its end"
  grep -q 'Probability' "$work/$method.3.out" || fail "$method on three processes: no report"
  diff "$work/$method.1.out" "$work/$method.3.out" >"$work/$method.diff" || {
    fail "$method: the report on three processes is not the one-process report"
    head -40 "$work/$method.diff"
  }
done

# A point whose evaluation fails: the span drawn as a normal variable (mean
# 6, standard deviation 4), which the library refuses below 0 (about one
# sample in 15; the start point at the mean is sound).
sed "s/^create variable g 'bending margin' function bending r 6 /create variable span 'span' distribution normal mean-std 6 4\\
create variable g 'bending margin' function bending r span /" "$here/monte_carlo.jnl" >"$work/failing.jnl"
grep -q 'function bending r span p1' "$work/failing.jnl" || fail "no command file with a random span"
run failing "$work/failing.jnl" 1
run failing "$work/failing.jnl" 3 --tag-output
[ "$(rc failing.1)" != 0 ] || fail "a failing evaluation on one process: exit code 0"
[ "$(rc failing.3)" = "$(rc failing.1)" ] ||
  fail "a failing evaluation on three processes: exit code $(rc failing.3), on one $(rc failing.1)"
grep -q 'not properly returned' "$work/failing.1.out" || fail "a failing evaluation: not reported on one process"
grep -q 'Analysis of fail aborted' "$work/failing.1.out" || fail "a failing evaluation: the analysis went on"
# --tag-output puts "[job,rank]<stdout>:" before what each process writes,
# also where a line was written in pieces.
sed 's/\[[0-9]*,[0-9]*\]<stdout>://g' "$work/failing.3.out" >"$work/failing.3.untagged"
diff "$work/failing.1.out" "$work/failing.3.untagged" >"$work/failing.diff" || {
  fail "a failing evaluation: the report on three processes is not the one-process report"
  head -40 "$work/failing.diff"
}
# The library writes its reason to the error stream of the process that
# evaluated the point: a worker, 1 or 2.
grep -Eq '^\[[0-9]+,[12]\]<stderr>:libevaldl \(BeamFE\): The span of the beam is not positive' \
  "$work/failing.3.err" || {
  fail "a failing evaluation: no message from a process that evaluates points"
  tail -20 "$work/failing.3.err"
}

[ $failures -eq 0 ] || exit 1
echo "parallel example on three processes: the reports of one process"
