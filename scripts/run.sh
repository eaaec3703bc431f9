#!/bin/sh
# Builds the program and runs it with the arguments given. The program runs in
# the folder the script was called from, so that its message log and every
# file it writes land there, not in the source tree.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target kestra >&2
exec "$root/build/release/kestra" "$@"
