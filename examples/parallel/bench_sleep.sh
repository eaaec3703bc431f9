#!/bin/sh
# The speed-up of the parallel example when a point waits rather than
# computes: the beam's limit state spends no CPU and sleeps SLEEP_MS (10)
# milliseconds a call, as a solution on another machine is waited for, so
# that the processes do not compete for cores and the ratios show the
# dealing alone. Monte Carlo (500 samples), FORM (21 variables) and
# directional simulation (100 directions) on 1 and 4 processes (PROCESSES),
# in one run. An analysis is timed from the start of its first evaluation
# to the end of its last, on any process, as the evaluations log them
# (SPAN_LOG, beam_bending.cpp): the processes' start, the model built from
# nothing and the end, which take 0.2 s alone and 0.7 to 5 s under mpirun
# on a busy machine, are left out; the whole run's time is shown beside it.
#   examples/parallel/bench_sleep.sh [REPEATS]
# Each time is the median of REPEATS runs (default 1), the process counts
# taking turns run by run, so that a change of the machine's load falls on
# all of them alike; KESTRA_BUILD and MPIRUN_OPTIONS as for bench.sh; METHODS
# chooses among the three. KEEP_SPANS names a folder to keep the
# evaluations' logs in (METHOD-K-RUN.PID), to see where the time went.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repeats=${1:-1}
processes=${PROCESSES:-1 4}
SLEEP_MS=${SLEEP_MS:-10}
SLOW_MS=0
export SLEEP_MS SLOW_MS
. "$here/bench_common.sh"

# One run of METHOD on K processes as "span whole": the span of its
# evaluations and the whole run's time.
span() {
  rm -f "$work"/span.*
  t=$(SPAN_LOG="$work/span" repeats=1 seconds "$1" "$2")
  s=$(cat "$work"/span.* | awk 'NR == 1 || $1 < a { a = $1 } NR == 1 || $2 > b { b = $2 } END { printf "%.3f", b - a }')
  [ -z "${KEEP_SPANS:-}" ] || for f in "$work"/span.*; do cp "$f" "$KEEP_SPANS/$2-$1-$3.${f##*.}"; done
  echo "$s $t"
}

# The median of the numbers on standard input.
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

mpi=$(mpirun --version 2>/dev/null | head -1 || true)
echo "Wall-clock seconds, median of $repeats runs taking turns; a point sleeps ${SLEEP_MS} ms and spends no CPU;"
echo "$(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) at the start; ${mpi:-no mpirun}; ${MPIRUN_OPTIONS:-}"
echo "The analysis (first evaluation to last) and its ratio to one process's; the whole run"
printf '%-12s' "ranks"
for k in $processes; do printf ' %13s %6s' "$k" whole; done
echo
for method in ${METHODS:-monte-carlo form directional}; do
  i=0
  while [ "$i" -lt "$repeats" ]; do
    for k in $processes; do span "$k" "$method" "$i" >>"$work/runs.$k"; done
    i=$((i + 1))
  done
  printf '%-12s' "$method"
  one=
  for k in $processes; do
    s=$(cut -d' ' -f1 "$work/runs.$k" | median)
    w=$(cut -d' ' -f2 "$work/runs.$k" | median)
    rm -f "$work/runs.$k"
    [ -n "$one" ] || one=$s
    printf ' %13s %6s' "$(awk -v a="$s" -v o="$one" 'BEGIN { printf "%.2f (%.2f)", a, a / o }')" "$w"
  done
  echo
done
