#!/bin/sh
# A model opened and closed without a change is not written: built from a
# command file (two variables and a formula function, which stands after the
# function library's records), then opened by runs that only look at it
# (exit at once; a listing of its variables), its bytes and time of change
# stay, and no journal is left beside it, from the first opening on. Where
# strace is found, the runs that only look are also seen to write and sync
# nothing to the model or its journal. A run that changes it still saves, and
# the next opening finds it closed properly; a run that printed to a file
# leaves nothing for the next opening to write.
# Usage: kestra_unchanged_model_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start unchanged "$@"

cat >build.cmd <<'END'
create variable x 'load' distribution normal mean-std 1 1
create variable y 'resistance' distribution normal mean-std 5 1
create function f 'margin' formula ( include a 'a' ) '3 - a'
exit
END
"$program" /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=build.cmd </dev/null >build.out 2>&1 ||
  fail "build: exit code $?"
[ ! -e m.mod-journal ] || fail "build: a journal was left"

stamp() { ls -l --time-style=+%s.%N m.mod | awk '{print $6}'; }
before=$(cksum <m.mod)
time0=$(stamp)
# Time passes, so that a write would show in the time of change too.
sleep 1

# look <name> <command lines...>: runs the lines and exit on m.mod; the model
# must come out as it went in.
look() {
  name=$1
  shift
  : >"$name.cmd"
  for line in "$@"; do echo "$line" >>"$name.cmd"; done
  echo exit >>"$name.cmd"
  "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD "/COMMAND-FILE=$name.cmd" </dev/null >"$name.out" 2>&1 ||
    fail "$name: exit code $?"
  expect_in "$name.out" 'Database file closed' "$name"
  expect_not_in "$name.out" 'NOT BEEN CLOSED' "$name"
  [ "$(cksum <m.mod)" = "$before" ] || fail "$name: the model's bytes changed"
  [ "$(stamp)" = "$time0" ] || fail "$name: the model's time of change moved"
  [ ! -e m.mod-journal ] || fail "$name: a journal was left"
}
look nothing
look listing 'print variable *'
expect_in listing.out 'resistance' "listing"

# The system calls of a run that changes nothing: no write and no sync of
# the model or its journal.
if command -v strace >/dev/null 2>&1 &&
  strace -f -o probe.trace true >/dev/null 2>&1; then
  echo exit >quiet.cmd
  # LeakSanitizer cannot run under ptrace: the traced run of a sanitized
  # program leaves the leak check to the untraced runs above.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    strace -f -y -o quiet.trace -e trace=pwrite64,write,fsync,fdatasync,ftruncate \
    "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD /COMMAND-FILE=quiet.cmd </dev/null >quiet.out 2>&1 ||
    fail "traced run: exit code $?"
  if grep -E 'm\.mod' quiet.trace | grep -qE 'pwrite64|write\(|fsync|fdatasync|ftruncate'; then
    fail "traced run: the model or its journal was written"
    grep -E 'm\.mod' quiet.trace | head -5
  fi
  [ "$(cksum <m.mod)" = "$before" ] || fail "traced run: the model's bytes changed"
else
  echo "system calls: not counted (strace is not available here)"
fi

# A change is saved as ever, and the file is closed properly.
look_changed() {
  printf "change variable x 'load' distribution normal mean-std 2 1\nexit\n" >change.cmd
  "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD /COMMAND-FILE=change.cmd </dev/null >change.out 2>&1 ||
    fail "change: exit code $?"
  [ "$(cksum <m.mod)" != "$before" ] || fail "change: the model was not saved"
  [ ! -e m.mod-journal ] || fail "change: a journal was left"
  printf "print variable x\nexit\n" >check.cmd
  "$program" /INTERFACE=LINE /NAME=m /STATUS=OLD /COMMAND-FILE=check.cmd </dev/null >check.out 2>&1 ||
    fail "check: exit code $?"
  expect_not_in check.out 'NOT BEEN CLOSED' "check"
  expect_in check.out '2.0' "check: the changed mean"
}
look_changed

# A run that prints to a file sets the print file's state, which lasts that
# run only; the next opening, which changes nothing, leaves the model as it
# went in.
printf "set print destination file\nprint variable *\nexit\n" >printed.cmd
"$program" /INTERFACE=LINE /NAME=m /STATUS=OLD /COMMAND-FILE=printed.cmd </dev/null >printed.out 2>&1 ||
  fail "printed: exit code $?"
before=$(cksum <m.mod)
time0=$(stamp)
sleep 1
look after_print

if [ $failures -ne 0 ]; then
  show_runs ./*.out
  exit 1
fi
echo "unchanged model: all checks passed"
