#!/bin/sh
# Two objects made one after the other in one session, as an engineer types
# them: the multiple-selection lists and matrices of a create or assign
# dialog start empty for each new object, so that the second takes only what
# its command names; the model printed afterwards (or the dialog reopened in
# a new session) holds exactly that. The Print dialogs' lists keep their
# selection from one command to the next (INCLUDE is their default action).
# A change of a function variable after a change of another variable shows
# no length error of the argument list and stores the arguments given.
# Usage: kestra_new_object_lists_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start new_object_lists "$@"

variables="create variable x1 'x1' distribution normal mean-std 0 1
create variable x2 'x2' distribution normal mean-std 0 1
create variable x3 'x3' distribution normal mean-std 0 1
create variable x4 'x4' distribution normal mean-std 0 1
create event e1 'e1' single x1 < 1
create event e2 'e2' single x1 < 2
create event e3 'e3' single x2 < 3"

# run <case> <command lines>: model <case> built from the four variables,
# the three single events and the lines; output in <case>.out.
run() {
  name=$1
  shift
  { echo "$variables"; printf '%s\n' "$@" exit; } >"$name-commands.jnl"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name-commands.jnl" </dev/null >"$name.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$name: exit code $rc"
  expect_not_in "$name.out" 'Error from' "$name: item warning"
}
# reopen <case> <command lines>: the lines run on the stored model; output
# in <case>-reopen.out.
reopen() {
  name=$1
  shift
  printf '%s\n' "$@" exit | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD >"$name-reopen.out" 2>&1
}

# Events: a union and an intersection of two subevents, then of one. The
# print report lists each event's subevents under it, up to the next event.
run events "create event u1 'u1' union ( e1 e2 )" "create event u2 'u2' union ( e3 )" \
  "create event i1 'i1' intersection ( e1 e2 )" "create event i2 'i2' intersection ( e3 )" \
  "print event ( u2 )" "print event ( i2 )"
expect_in events.out 'Created event u1 as Union of e1 e2' "first union"
expect_in events.out 'Created event u2 as Union of e3' "second union"
expect_in events.out 'Created event i1 as Intersection of e1 e2' "first intersection"
expect_in events.out 'Created event i2 as Intersection of e3' "second intersection"
expect_in events.out 'Union        e3           Single       x2 < 3.0' "union of e3 printed"
expect_in events.out 'Intersection e3           Single       x2 < 3.0' "intersection of e3 printed"
sed -n '/^print event/,$p' events.out >printed
[ "$(count_of printed 'Single       x1 <')" -eq 0 ] || fail "second events printed with e1 or e2"
# The Print dialog keeps its selection: the second print adds u1 to u2.
reopen events "print event ( u2 )" "print event ( u1 )"
[ "$(count_of events-reopen.out '!  u2   !')" -eq 4 ] || fail "print selection: u2 printed twice"
[ "$(count_of events-reopen.out '!  u1   !')" -eq 2 ] || fail "print selection: u1 printed once"

# Correlations: a second pair correlated alone, the first kept as it was.
run correlations "assign correlation (x1 x2) basic numerical 0.5" "assign correlation (x3 x4) basic numerical 0.3" \
  "print correlation (x1 x2 x3 x4)"
expect_in correlations.out 'Created basic correlation between x1 and x2 with value 0.5' "first pair"
expect_in correlations.out 'Created basic correlation between x3 and x4 with value 0.3' "second pair"
expect_not_in correlations.out 'Changed correlation' "second pair changed the first"
expect_in correlations.out 'x1           x2           Basic       0.5000         0.5000' "first pair printed"
expect_in correlations.out 'x3           x4           Basic       0.3000         0.3000' "second pair printed"
[ "$(count_of correlations.out '           Basic  ')" -eq 2 ] || fail "correlations: other pairs printed"

# Function variables of a function of two arguments, then one of three:
# each takes the values its command line gives.
run function_args "create function f 'f' formula ( a 'first' b 'second' ) ( 'a - b' )" \
  "create function g 'g' formula ( a 'first' b 'second' c 'third' ) ( 'a + b + c' )" \
  "create variable y 'y' function f x1 x2" "create variable z 'z' function g x3 x4 x1" \
  "create variable w 'w' function f x4 x3" "print variable ( w )"
expect_in function_args.out 'Created variable y as f( x1, x2 )' "first function variable"
expect_in function_args.out 'Created variable z as g( x3, x4, x1 )' "second function variable"
expect_in function_args.out 'Created variable w as f( x4, x3 )' "third function variable"
expect_in function_args.out 'Function     f                 1 a            x4' "w printed"
expect_in function_args.out '                                 b            x3' "w printed"

# Studies: a study of a second parameter has only its own values.
run studies "define parameter-study x1-mean (1 2 3)" "define parameter-study x2-mean (4 5)" "print parameter-study"
expect_in studies.out 'Defined parameter study for the Mean of x1 using the values 1.0 2.0 3.0' "first study"
expect_in studies.out 'Defined parameter study for the Mean of x2 using the values 4.0 5.0' "second study"
expect_in studies.out 'x2           Mean              2  4.000000000E+00' "second study printed"
run two_studies "define two-parameter-study x1-mean (1 2 3) x2-mean (4 5)" \
  "define two-parameter-study x3-mean (6 7) x4-mean (8)" "print parameter-study"
for line in 'Mean of x1 using the values 1.0 2.0 3.0' 'Mean of x2 using the values 4.0 5.0' \
  'Mean of x3 using the values 6.0 7.0' 'Mean of x4 using the values 8.0'; do
  expect_in two_studies.out "Defined parameter study for the $line" "two-parameter studies"
done
expect_in two_studies.out 'x3           Mean              2  6.000000000E+00' "second pair printed"
expect_in two_studies.out 'x4           Mean              1  8.000000000E+00' "second pair printed"

# Strata: the second variable's two probabilities are stored alone (with
# the first's three before them they would not increase, and be refused).
# The dialog reopened in a new session lists what each variable holds.
run strata "assign simulation-density x1 probstrata unweighted (0.1 0.5 0.9)" \
  "assign simulation-density x2 probstrata unweighted (0.2 0.8)"
expect_not_in strata.out 'Cannot assign strata' "second strata"
for case in 'x1 0.1 0.5 0.9' 'x2 0.2 0.8'; do
  set -- $case
  variable=$1
  shift
  reopen strata "assign simulation-density $variable probstrata unweighted ( list )"
  expected=$(printf '    %s\n' "$@")
  listed=$(sed -n '/Probability$/,/^#/p' strata-reopen.out | grep '^    [0-9]')
  [ "$listed" = "$expected" ] || fail "strata of $variable: [$listed]"
done

# Conditioning of two generated variables (processes of the analysis are
# conditioned the same way): each has its own conditioning variables.
run conditioning "create variable g1 'g1' generated x1" "create variable g2 'g2' generated x2" \
  "assign conditioning g1 (x2 x3)" "assign conditioning g2 (x4)" "print variable ( g2 )"
expect_in conditioning.out '2 conditioning variables assigned to g1: x2, x3.' "first conditioning"
expect_in conditioning.out '1 conditioning variable assigned to g2: x4.' "second conditioning"
[ "$(sed -n '/^print variable/,$p' conditioning.out | grep -c '^    x4 *$')" -eq 1 ] || fail "g2 printed"

# A function variable changed (its arguments swapped) after another variable
# was changed: no length error of the argument list, the arguments stored.
run change "create function f 'f' formula ( a 'first' b 'second' ) ( 'a - b' )" \
  "create variable y 'y' function f x1 x2" "change variable y 'y' function f x2 x1" \
  "change variable x1 'x1' distribution normal mean-std 0 2" "change variable y 'y' function f x1 x2" \
  "change variable y 'swapped' function f x2 x1"
expect_not_in change.out 'Error in PFListBox' "change of a function variable"
expect_not_in change.out 'must have same length' "change of a function variable"
expect_in change.out 'Changed variable x1 to Normal( Mean-StD: 0, 2 )' "change of x1"
[ "$(count_of change.out 'Changed variable y to f( x2, x1 )')" -eq 2 ] || fail "changes of y"
reopen change "print variable ( y )"
expect_in change-reopen.out 'Function     f                 1 a            x2' "y stored"
expect_in change-reopen.out '                                 b            x1' "y stored"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from\|^#/,$p' "$f" | tail -60; done
  exit 1
fi
echo "new objects' lists: all checks passed"
