#!/bin/sh
# Builds the program (with its window where Qt 6 is installed, which this
# script installs with the rest) and runs it on the model named by the first
# argument (default "model"), in the folder the script was called from: the
# model is created there when it does not exist, and opened otherwise. A
# second argument names a command file, run before the commands typed on
# standard input: a command file builds its model anew, so that running it
# twice gives the same model (the program keeps an existing one as
# NAME.mod.bak and says so; /STATUS=OLD among the options runs the file on
# the existing model instead). Further arguments go to the program as they are.
#   ./scripts/run.sh [model [command-file]] [options...]
# With a command file, or where there is no display, the program runs in line
# mode on the terminal; otherwise it opens its window. /INTERFACE=... among
# the options chooses for itself.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" qt6-base-dev
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRA_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target kestra evaldl >&2
model=model
case ${1-} in "" | /*) ;; *) model=$1; shift ;; esac
commands=
case ${1-} in "" | /*) ;; *) commands=$1; shift ;; esac
status=OLD
[ -f "$model.mod" ] || status=NEW
[ -z "$commands" ] || status=NEW
interface=/INTERFACE=LINE
if [ -z "$commands" ] && { [ -n "${DISPLAY-}" ] || [ -n "${WAYLAND_DISPLAY-}" ]; }; then interface=; fi
for arg in "$@"; do
  case $arg in /INTERFACE=* | /interface=* | /INTERF*=*) interface= ;; esac
  case $arg in /STATUS=* | /status=* | /STAT*=* | /stat*=*) status= ;; esac
done
set -- /PREFIX=./ "/NAME=$model" "$@"
[ -z "$status" ] || set -- "/STATUS=$status" "$@"
[ -z "$interface" ] || set -- "$interface" "$@"
[ -z "$commands" ] || set -- "$@" "/COMMAND-FILE=$commands"
exec "$root/build/release/kestra" "$@"
