#!/bin/sh
# Monte Carlo samples per second on the resistance, dead load and live load
# problem, all on one core: the engine through the dispatcher and the plain
# loop (resistance_load_bench.cpp), then OpenTURNS (resistance_load_openturns.py).
# Arguments: the core (default 7) and the build folder of the benchmark
# programs (default build/release, as scripts/bench.sh makes it).
set -e
cd "$(dirname "$0")/../../.."
core="${1:-7}"
build="${2:-build/release}"
bench="$build/analysis/simulation/kestra_simulation_bench_resistance_load_bench"
[ -x "$bench" ] || { echo "no $bench: build it first (scripts/bench.sh resistance_load)" >&2; exit 1; }
export OMP_NUM_THREADS=1 OPENTURNS_NUM_THREADS=1
taskset -c "$core" "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=false
taskset -c "$core" /usr/bin/python3 analysis/simulation/bench/resistance_load_openturns.py 3 1000
