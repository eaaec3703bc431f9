#!/bin/sh
# A function variable is made of a function that is then deleted: the next
# variable of a distribution is created, and kept in the model, although the
# function page of the dialog still remembers the deleted function (its name
# f stays there, as it begins the names of library functions); naming that
# function on the function page afterwards is refused with the list's reason.
# Usage: kestra_deleted_function_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start deleted_function "$@"

cat >commands.jnl <<'END'
create variable u1 'load' distribution normal mean-std 0 1
create function f 'margin' formula ( a 'a' ) ( 'a + 1' )
create variable z 'of f' function f u1
delete variable z
delete function f
create variable w 'later' distribution normal mean-std 2 1
create variable z2 'again' function f u1
exit
END
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
# The refused name of the last creation ends the command file.
[ $rc -eq 1 ] || fail "command file run: exit code $rc, 1 wanted"
expect_in run.out 'Deleted function f' "deletion"
expect_in run.out 'Created variable w as Normal( Mean-StD: 2, 1 )' "distribution variable after the deletion"
expect_not_in run.out 'does not exist' "distribution variable after the deletion"
expect_in run.out 'Ambiguous input: f' "deleted function named"
expect_not_in run.out 'Created variable z2' "deleted function named"

# The reopened model holds the new variable with its parameters.
printf 'print variable w\nexit\n' >reopen.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=reopen.jnl </dev/null >reopen.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "reopened model: exit code $rc"
mean=$(grep -F 'Distribution Normal' reopen.out | awk '{print $5}')
sd=$(grep -F 'Stand-Dev' reopen.out | awk '{print $2}')
relative "$mean" 2 1e-12 "w's mean in the reopened model"
relative "$sd" 1 1e-12 "w's standard deviation in the reopened model"

[ $failures -eq 0 ] || { show_runs run.out reopen.out; exit 1; }
echo "deleted_function: all checks passed"
