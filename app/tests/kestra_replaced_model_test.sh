#!/bin/sh
# A new model under the name of an existing one, as a user meets it: the
# old model is moved aside to <name>.mod.bak, and the console says so with
# the real file names, whether the program is started from the command line
# (also a second program after the first has ended) or by the Python
# driver's Session(new=True); a model made where none existed says nothing
# of the kind. The kept model opens and holds what it held.
# Usage: kestra_replaced_model_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start replaced_model "$@"
# The Python driver lives in the source tree beside app/.
driver=$data/../../../python

# new <name> <variable> <description>: a new model <name> with one variable;
# output in <name>-<variable>.out, code in $rc.
new() {
  printf "create variable %s '%s' distribution normal mean-std 1 1\nexit\n" "$2" "$3" |
    "$program" /INTERFACE=LINE /PREFIX=./ "/NAME=$1" /STATUS=NEW >"$1-$2.out" 2>&1
  rc=$?
}

new m first 'the first model'
[ $rc -eq 0 ] || fail "first model: exit code $rc"
expect_not_in m-first.out 'existed' "a model made where none was"
[ ! -e m.mod.bak ] || fail "first model: a backup with nothing to back up"

new m second 'the second model'
[ $rc -eq 0 ] || fail "second model: exit code $rc"
expect_once m-second.out './m.mod existed: kept as ./m.mod.bak' "second model"
[ -f m.mod.bak ] || fail "second model: no m.mod.bak"
# The backup is the first model.
cp m.mod.bak kept.mod
printf 'print variable *\nexit\n' | "$program" /INTERFACE=LINE /NAME=kept /STATUS=OLD >kept.out 2>&1
expect_in kept.out 'the first model' "the kept model"
expect_not_in kept.out 'the second model' "the kept model"

# Through the Python driver, over a model the command line made.
new p first 'made on the command line'
PYTHONPATH=$driver KESTRA_PROGRAM=$program python3 -c '
import kestra, sys
with kestra.Session("p", new=True) as session:
    sys.stdout.write(session.startup)
' >python.out 2>&1 || fail "the Python session failed: $(cat python.out)"
expect_once python.out 'p.mod existed: kept as' "Session(new=True)"
[ -f p.mod.bak ] || fail "Session(new=True): no p.mod.bak"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; cat "$f"; done
  exit 1
fi
echo "replaced model: all checks passed"
