#!/bin/sh
# A build without the tests names no test fixture: the tree configured with
# KESTRA_TESTS off (into a fresh folder, configure only) has no program that
# links a test-support library, which only a build with the tests makes (the
# benchmarks, which link them, are left out with the tests). The link lines
# are read from the generated build files, so nothing is compiled.
# Usage: tests_off_configure_test.sh <source folder> <cmake> <generator>
set -u
source=$1
cmake=$2
generator=$3
build=$(mktemp -d "${TMPDIR:-/tmp}/kestra_tests_off.XXXXXX") || exit 1
trap 'rm -rf "$build"' EXIT
if ! "$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF \
  >"$build/configure.out" 2>&1; then
  cat "$build/configure.out"
  echo "FAILED: the tree does not configure with the tests off"
  exit 1
fi
# Ninja keeps every link line in build.ninja, the makefile generators in a
# link.txt per program.
found=$(find "$build" \( -name build.ninja -o -name link.txt \) -exec grep -l 'kestra_testsupport' {} + 2>/dev/null)
if [ -n "$found" ]; then
  grep -h 'kestra_testsupport' $found | head -5
  echo "FAILED: with the tests off a program still links a test-support library"
  exit 1
fi
echo "configured with the tests off: no test-support library linked"
