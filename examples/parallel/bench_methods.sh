#!/bin/sh
# The speed-up of the other methods that deal their points, on the example's
# beam (monte_carlo.jnl's model): Latin hypercube and Monte Carlo sampling of
# the margin's distribution (300 samples; the former also with four
# parameter sensitivities), design-point simulation (300 samples),
# axis-orthogonal simulation (100 samples), FORM with one-way and two-way
# differences in the standard normal space, SORM (asymptotic) and FORM by a
# response surface, on 1, 3 and 5 processes. Each time is the analysis's own
# wall-clock time (the whole run less the model built alone on as many
# processes), the least of REPEATS runs (default 2), with its ratio to one
# process's.
#   examples/parallel/bench_methods.sh [REPEATS]
# PROCESSES, MPIRUN_OPTIONS, SLOW_MS and KESTRA_BUILD as for bench.sh.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repeats=${1:-2}
processes=${PROCESSES:-1 3 5}
export SLOW_MS=${SLOW_MS:-10}
. "$here/bench_common.sh"

# A command file of the beam's model, the seeds and the lines given.
method() {
  name=$1
  shift
  {
    grep '^create ' "$here/monte_carlo.jnl"
    echo "define analysis-option seeds specify 11 22 33"
    printf '%s\n' "$@"
    echo "print result all"
    echo "exit"
  } >"$work/$name.jnl"
}
grep '^create ' "$here/monte_carlo.jnl" >"$work/model.jnl"
echo exit >>"$work/model.jnl"
method lhs "define distribution-simulation latin-hypercube-simulation 300" \
  "select analysis-method distribution-analysis latin-hypercube-simulation" "run distribution-analysis variable g"
method distribution-mc "define distribution-simulation monte-carlo-simulation 300" \
  "select analysis-method distribution-analysis monte-carlo-simulation" "run distribution-analysis variable g"
method lhs-sensitivities "assign sensitivity-calculation variable (only p1-mean p1-stand-dev r-mean r-stand-dev)" \
  "define distribution-simulation latin-hypercube-simulation 300" \
  "select analysis-method distribution-analysis latin-hypercube-simulation" "run distribution-analysis variable g"
method design-point "define probability-simulation design-point simulations 300" \
  "select analysis-method probability-analysis design-point-simulation default" "run probability-analysis named-event fail"
method axis-orthogonal "define probability-simulation axis-orthogonal simulations 100" \
  "select analysis-method probability-analysis axis-orthogonal-simulation" "run probability-analysis named-event fail"
method form-oneway-u "define analysis-option gradient-calculation oneway-incrementation" \
  "run probability-analysis named-event fail"
method form-twoway-u "define analysis-option gradient-calculation twoway-incrementation" \
  "run probability-analysis named-event fail"
method sorm "select analysis-method probability-analysis sorm asymptotic" "run probability-analysis named-event fail"
method form-rsm "define form-sorm optimization rsm linquadiag lastpoint 20 0.001 0.01 twoway 0.5 0.5 0.1 0" \
  "run probability-analysis named-event fail"

echo "Wall-clock seconds, SLOW_MS=$SLOW_MS; $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) at the start"
printf '%-20s' "model alone"
for k in $processes; do
  t=$(seconds "$k" "$work/model.jnl")
  eval "model_$k=$t"
  printf '%16s' "$t"
done
echo
for name in lhs distribution-mc lhs-sensitivities design-point axis-orthogonal form-oneway-u form-twoway-u sorm form-rsm; do
  printf '%-20s' "$name"
  alone=
  for k in $processes; do
    t=$(seconds "$k" "$work/$name.jnl")
    eval "m=\$model_$k"
    analysis=$(awk -v t="$t" -v m="$m" 'BEGIN { printf "%.2f", t - m }')
    [ -z "$alone" ] && alone=$analysis
    printf '%16s' "$analysis ($(awk -v a="$analysis" -v b="$alone" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'))"
  done
  echo
done
