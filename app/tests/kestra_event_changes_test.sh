#!/bin/sh
# Events changed from a command file as an engineer types them: a single
# event given a new threshold or another variable, a union made an
# intersection, a compound event made a conditioned one. Each change is
# confirmed, the run ends with code 0, and the model reopened in a new
# process holds the changed events; a name that is no event is refused.
# Usage: kestra_event_changes_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start event_changes "$@"

cat >build.jnl <<'END'
create variable r 'resistance' distribution normal mean-std 200 20
create variable s 'load' distribution normal mean-std 100 30
create event e1 'strong' single r > 180
create event e2 'weak' single r < 100
create event e3 'heavy' single s > 150
create event u 'either' union ( e1 e2 )
create event w 'both' union ( e1 e3 )
exit
END
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=build.jnl </dev/null >build.out 2>&1 ||
  fail "base model: exit code $?"

# The changes, each with its confirmation and the row "print event" shows
# for the event afterwards, in a new process.
while IFS='|' read -r command confirmation row; do
  name=$(echo "$command" | awk '{print $3}')
  run_on_copy "$name" "print event $name" "$command"
  [ $rc -eq 0 ] || fail "$command: exit code $rc"
  expect_in "$name.out" "$confirmation" "$command"
  printf 'print event %s\n' "$name" | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD >"$name-reopen.out" 2>&1
  expect_in "$name-reopen.out" "$row" "$command: reopened"
done <<'END'
change event e2 'weak' single r < 150|Changed event e2 to r < 150.0|Single                                 r < 150.0
change event e1 'light' single s < 90|Changed event e1 to s < 90.0|Single                                 s < 90.0
change event u 'both' intersection ( e1 e3 )|Changed event u to Intersection of e1 e3|Intersection e1           Single       r > 180.0
change event w 'given' conditioned e1 e3|Changed event w to e1 conditioned on e3|Conditioned                            e1 conditioned on e3
END
expect_in e2-reopen.out '! weak  !' "the description kept"
expect_in e1-reopen.out '! light !' "the new description"
expect_in u-reopen.out '             e3           Single       s > 150.0' "the intersection's second member"

# A name that is no event: refused, the command file stops, code 1.
run_on_copy nosuch "create variable marker 'not run' distribution normal mean-std 1 1" \
  "change event zz 'x' single r < 1"
[ $rc -eq 1 ] || fail "no such event: exit code $rc"
expect_in nosuch.out 'zz is not in the list: Event' "no such event"
expect_not_in nosuch.out 'Created variable marker' "no such event: the command file went on"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from\|^#/,$p' "$f"; done
  exit 1
fi
echo "event changes: all checks passed"
