#!/bin/sh
# Builds the program and runs it in line mode on the model named by the first
# argument (default "model"), in the folder the script was called from: the
# model is created there when it does not exist, and opened otherwise. A
# second argument names a command file, run before the commands typed on
# standard input; further arguments go to the program as they are.
#   ./scripts/run.sh [model [command-file]] [options...]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target kestra >&2
model=model
case ${1-} in "" | /*) ;; *) model=$1; shift ;; esac
commands=
case ${1-} in "" | /*) ;; *) commands=$1; shift ;; esac
status=OLD
[ -f "$model.mod" ] || status=NEW
set -- /INTERFACE=LINE /PREFIX=./ "/NAME=$model" "/STATUS=$status" "$@"
[ -z "$commands" ] || set -- "$@" "/COMMAND-FILE=$commands"
exec "$root/build/release/kestra" "$@"
