#!/bin/sh
# Builds everything and runs every test twice: a plain build at the release
# optimisation level with warnings as errors (benchmarks compiled, not run),
# then a build under AddressSanitizer and UndefinedBehaviorSanitizer.
# Extra arguments go to both CTest runs, e.g. "-L numerics" for one folder.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh gfortran libboost-math-dev liblapack-dev libbenchmark-dev ccache
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
# Line tables are enough for the sanitizers' reports and cost less than -g.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON \
  -DKESTRA_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" "$@"
