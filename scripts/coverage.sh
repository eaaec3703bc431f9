#!/bin/sh
# Line and branch coverage of the plain tests, per folder: builds the project
# with GCC's --coverage in build/coverage (Debug, -O0, no benchmarks), runs
# every CTest test there, and prints a table of the lines and branches the
# tests reached in each top-level folder and in the rooms of the large ones
# (scripts/coverage_table.py). The table is a map of what no test reaches,
# not a target; it is not part of .ci/run.
# Extra arguments go to CTest, e.g. "-L numerics" for one folder's tests.
# JOBS sets the build's and the tests' parallelism (all processors by default).
set -e
cd "$(dirname "$0")/.."
dir=build/coverage
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# -fprofile-abs-path names every source by its full path, so the summary finds
# the sources of the unity batches; atomic counters keep the counts of the
# threaded evaluations whole.
flags="--coverage -fprofile-abs-path -fprofile-update=atomic"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRA_BENCHMARKS=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage
cmake --build "$dir" -j "$jobs"
# Counts from an earlier run would add to this one's.
find "$dir" -name '*.gcda' -delete
tmp=$(mktemp -d /tmp/kestra-coverage.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# A failing test still counts what it reached; the table is printed either way
# and the script then fails.
status=0
TMPDIR=$tmp ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" || status=$?
python3 scripts/coverage_table.py "$dir"
exit $status
