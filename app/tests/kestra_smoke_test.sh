#!/bin/sh
# Smoke test of the program itself: in a fresh folder it starts, writes its
# message log there with the run banner and the command line, and stops with
# exit code 0; a second run keeps the first log as a backup; a bad command
# line gives its message and a non-zero exit code.
# Usage: kestra_smoke_test.sh <program>
set -u
program=$1
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra_smoke.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# No ini files of an installation: the run must not depend on the machine.
mkdir "$work/ini"
KESTRA_INI_DIR="$work/ini"
export KESTRA_INI_DIR
cd "$work" || exit 1

fail() {
  echo "FAIL: $*" >&2
  for f in out.txt err.txt KESTRA.MLG; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

"$program" /INTERFACE=LINE >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] || fail "a plain run exited with $rc"
[ -s KESTRA.MLG ] || fail "no message log KESTRA.MLG in the current folder"
grep -q "K E S T R A" KESTRA.MLG || fail "the log has no run banner"
grep -q "KESTRA: command line:.*/INTERFACE=LINE" KESTRA.MLG || fail "the log does not show the command line"
grep -q "INTERFACE (keyword) = LINE" KESTRA.MLG || fail "the log does not list the option given"

cp KESTRA.MLG first.MLG
"$program" >out.txt 2>err.txt
rc=$?
[ "$rc" -eq 0 ] || fail "a second run exited with $rc"
cmp -s first.MLG KESTRA.MLG.bak || fail "the first log was not kept as KESTRA.MLG.bak"

for bad in "/WINDOW-SIZE=abc|/WINDOW-SIZE(=abc) must have an integer value." \
           "-Lxyz|-L must stand by itself."; do
  argument=${bad%%|*}
  message=${bad#*|}
  "$program" "$argument" >out.txt 2>err.txt
  rc=$?
  [ "$rc" -ne 0 ] || fail "the bad command line $argument exited with 0"
  cat out.txt err.txt | grep -qF "Cmd.Line: $message" || fail "no message for the bad command line $argument"
  cat out.txt err.txt | grep -qF "Cmd.Line: 1 error in parsing of command line arguments." ||
    fail "no error count for the bad command line $argument"
done
echo "kestra smoke test passed"
