#!/bin/sh
# Builds the benchmark programs (Release) and runs them; a first argument
# picks the programs whose names contain it, the rest go to each program
# (e.g. --benchmark_filter=Normal).
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh libbenchmark-dev
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF >/dev/null
cmake --build build/release
pick="${1:-}"
[ $# -gt 0 ] && shift
for b in $(find build/release -type f -perm -u+x -name '*_bench_*' | sort); do
  case "$b" in *"$pick"*) echo "== $b"; "$b" "$@" ;; esac
done
