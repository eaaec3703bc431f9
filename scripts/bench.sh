#!/bin/sh
# Builds the program and the benchmark programs (Release) and runs the
# benchmarks; a first argument picks the programs whose names contain it, the
# rest go to each program (e.g. --benchmark_filter=Normal).
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh libbenchmark-dev libgtest-dev
# The tests stay configured, as benchmarks link the fixtures of the tests of
# their folder; only the program and the benchmarks are built.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_BENCHMARKS=ON -DKESTRA_LTO=ON >/dev/null
benches=$(ninja -C build/release -t targets all | sed -n 's/^\(kestra_[a-z0-9_]*_bench_[a-z0-9_]*\): phony$/\1/p')
# shellcheck disable=SC2086
cmake --build build/release --target kestra $benches
pick="${1:-}"
[ $# -gt 0 ] && shift
for b in $(find build/release -type f -perm -u+x -name '*_bench_*' | sort); do
  case "$b" in *"$pick"*) echo "== $b"; "$b" "$@" ;; esac
done
