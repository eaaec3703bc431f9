#!/bin/sh
# Checks that every C++ file is laid out by .clang-format, then builds
# everything and runs every test twice: a plain build at the release
# optimisation level with warnings as errors (benchmarks compiled, not run),
# its tests with a temporary folder whose path is about 150 characters long,
# then a build by Clang under AddressSanitizer and UndefinedBehaviorSanitizer.
# Extra arguments go to every CTest run, e.g. "-L numerics" for one folder.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh python3 clang-format clang-16 libclang-rt-16-dev lld bison gfortran libboost-math-dev liblapack-dev libbenchmark-dev ccache python3-openturns python3-numpy python3-shapely python3-matplotlib hershey-fonts-data ghostscript hp2xx libreoffice-impress qt6-base-dev xvfb xauth poppler-utils openbox xdotool x11-utils scrot python3-scipy python3-colorspacious python3-mpmath python3-pytest man-db libopenmpi-dev openmpi-bin lintian dpkg-dev python3-venv python3-setuptools python3-wheel
jobs=$(nproc 2>/dev/null || echo 2)
./scripts/check_format.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/test -j "$jobs"
# Users' home and project folders often have long paths: every test writes
# under TMPDIR, so a file name cut to a field anywhere fails here. One run in
# such a folder serves for the short ones too (a name that fits a long path
# fits a short one), at half the time of running the suite in both.
long_root=$(mktemp -d /tmp/kestra-long-folder.XXXXXX)
trap 'rm -rf "$long_root"' EXIT
long_tmp=$long_root/a-temporary-folder-whose-name-is-long-as-the-home-and-project-folders-of-many-users-are-so-that-no-path-is-cut-to-a-field
mkdir "$long_tmp"
TMPDIR=$long_tmp ctest --test-dir build/test --output-on-failure -j "$jobs" "$@"
# Every test cleans up after itself: nothing is left in the temporary folder.
left=$(ls -A "$long_tmp")
if [ -n "$left" ]; then
  echo "Left in TMPDIR by the tests: $left"
  exit 1
fi
rm -rf "$long_root"
# Line tables are enough for the sanitizers' reports and cost less than -g.
# The libraries at -O1 run the sanitized tests twice as fast for a tenth
# more compile time; the test programs stay at -O0 (cmake/KestraLibrary.cmake).
# Clang 16 compiles the sanitized tree in about half to four fifths of GCC
# 12's processor time (docs/build-times.md), and its warnings, errors here
# too, check the code with a second compiler; the plain build stays GCC's.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRA_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DKESTRA_BENCHMARKS=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" "$@"
