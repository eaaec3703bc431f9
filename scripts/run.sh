#!/bin/sh
# Builds the program and runs it with the arguments given.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF >/dev/null
cmake --build build/release --target kestra
exec ./build/release/kestra "$@"
