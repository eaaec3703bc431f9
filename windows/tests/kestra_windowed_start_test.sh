#!/bin/sh
# The start rule of the real program: windowed only where a display is
# available and neither /INTERFACE=LINE nor a parent is given. Without a
# display: one line saying how to start the program, code 1, nothing made.
# With the offscreen platform the main window comes up, and a forced exit
# ends the session with the model saved, which line mode then reopens.
# Usage: kestra_windowed_start_test.sh <program> <process test tools folder>
tools=$2
. "$tools/process_test.sh"
process_test_start windowed-start "$1"
# Qt's runtime folder goes with the test's folder.
mkdir -m 700 runtime && XDG_RUNTIME_DIR=$work/runtime && export XDG_RUNTIME_DIR
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# 1. No display: one line on standard error, nothing on standard output.
nodisplay "$program" /NAME=m1 /STATUS=NEW </dev/null >nodisplay.out 2>nodisplay.err
rc=$?
[ $rc -eq 1 ] || fail "no display: exit code $rc"
[ "$(wc -l <nodisplay.err)" -eq 1 ] || fail "no display: not one line: $(cat nodisplay.err)"
expect_in nodisplay.err "start the program with /INTERFACE=LINE" "no display"
[ ! -s nodisplay.out ] || fail "no display: output $(cat nodisplay.out)"
[ ! -e m1.mod ] || fail "no display: model made"

# 2. An X display named but the offscreen platform chosen: windowed; the
#    forced exit ends it with the new model saved.
QT_QPA_PLATFORM=offscreen timeout 60 "$program" /NAME=m1 /STATUS=NEW /FORCED-EXIT=ON </dev/null \
  >offscreen.out 2>offscreen.err
rc=$?
[ $rc -eq 0 ] || fail "offscreen: exit code $rc"
expect_in offscreen.out "Initializing new database    : m1.mod" "offscreen"
expect_in offscreen.out "Database file closed" "offscreen"
[ -f m1.mod ] || fail "offscreen: no m1.mod"

# 3. Line mode and child mode need no display.
printf 'exit\n' | nodisplay "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >line.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "line mode without a display: exit code $rc"
expect_in line.out "Opening old database         : m1.mod" "line mode"
expect_not_in line.out "No display" "line mode"

# 4. A display platform that needs an X server, without one named: as with
#    no display at all.
env -u DISPLAY QT_QPA_PLATFORM=xcb "$program" /NAME=m2 /STATUS=NEW </dev/null >xcb.out 2>xcb.err
rc=$?
[ $rc -eq 1 ] || fail "xcb without DISPLAY: exit code $rc"
expect_in xcb.err "start the program with /INTERFACE=LINE" "xcb without DISPLAY"

# 5. A display named that no server answers: the same one line and code 1,
#    not an abort (the display number is one no test server takes).
for platform in "" xcb; do
  env -u WAYLAND_DISPLAY DISPLAY=:97 QT_QPA_PLATFORM=$platform "$program" /NAME=w2 /STATUS=NEW </dev/null \
    >unreach.out 2>unreach.err
  rc=$?
  [ $rc -eq 1 ] || fail "unreachable display ($platform): exit code $rc: $(cat unreach.err)"
  [ "$(wc -l <unreach.err)" -eq 1 ] || fail "unreachable display ($platform): not one line: $(cat unreach.err)"
  expect_in unreach.err "start the program with /INTERFACE=LINE" "unreachable display"
  [ ! -e w2.mod ] || fail "unreachable display: model made"
done
[ $failures -eq 0 ] || exit 1
