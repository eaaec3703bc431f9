#!/bin/sh
# The line mode helping a user who makes a mistake, run as a user runs it:
# a misspelt word is refused with the nearest words and, when they are few,
# the whole list, and a name that matches no object says which list it was
# looked for in; a list that keeps its names from one command to the next
# says what it holds when that is more than the command named (ONLY
# replaces, so nothing is said); the help text of a command is shown by "??"
# after its word and by the Help menu's Commands entries, and the run goes on
# with exit code 0.
# Usage: kestra_line_help_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start line_help "$@"

cat >base.cmd <<'END'
create variable xn 'normal' distribution normal mean-std 0 1
create variable xl 'lognormal' distribution lognormal mean-std-low 1 0.2 0
create variable load 'load' distribution normal mean-std 5 1
create event e1 'failure' single xn > 3
exit
END
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=base.cmd </dev/null >base.out 2>&1
[ $? -eq 0 ] || fail "base model: exit code $?"

# has_line <file> <line> <what>: the line is a whole line of the file.
has_line() { grep -qxF -- "$2" "$1" || fail "$3: line [$2] not in $1"; }

# mistake <case> <command> <lines...>: the command alone in a command file on
# a copy of the base model: the run ends at it with "INPUT FILE ERROR" and
# exit code 1, and each line is a whole line of the output.
mistake() {
  name=$1 line=$2
  shift 2
  cp base.mod "$name.mod"
  printf '%s\nexit\n' "$line" >"$name.cmd"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD "/COMMAND-FILE=$name.cmd" </dev/null >"$name.out" 2>&1
  rc=$?
  [ $rc -eq 1 ] || fail "$name: exit code $rc"
  expect_in "$name.out" "INPUT FILE ERROR" "$name"
  for text in "$@"; do has_line "$name.out" "$text" "$name"; done
}

# The Part's text first, then the nearest word; a list of few words whole.
mistake distribution "create variable x 'x' distribution normol mean-std 0 1" \
  "Input: normol does not match alternative list" "normol is not in the list: Distribution" "Did you mean Normal?"
mistake command "crete variable x 'x' distribution normal mean-std 0 1" \
  "Input: crete does not match alternative list" "Did you mean CREATE?"
expect_in command.out "  ASSIGN  CHANGE  COPY  CREATE  DEFINE  DELETE" "command: the whole list"
mistake abbreviation "run prob-anlysis named-event e1" "Did you mean PROBABILITY-ANALYSIS?"
# A name that matches no object: the kind of object looked for.
mistake event "run probability-analysis named-event e3" \
  "Input: e3 does not match alternative list" "e3 is not in the list: Event" "Alternatives:  e1"
mistake variable "print variable laod" "Select variables to be printed: Cannot match: laod" \
  "laod is not in the list: Variables" "Did you mean load?" "Alternatives:  load  xl  xn"
# Nothing near and many words: the refusal alone, no guess.
mistake far "run probability-analysis named-event zzzzzz" "Input: zzzzzz does not match alternative list"
expect_not_in far.out "Did you mean" "far"

# Lists that add up: each command's first output line is what the list holds
# when it holds more than the command named.
cp base.mod lists.mod
cat >lists.cmd <<'END'
print variable xn
print variable xl
print variable only xl
print variable ( include xn )
print variable ( only xn xl )
set display destination file
display distribution ( xn ) density
display distribution ( xl ) density
display distribution ( only xl ) density
exit
END
"$program" /INTERFACE=LINE /NAME=lists /STATUS=OLD /COMMAND-FILE=lists.cmd </dev/null >lists.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "lists: exit code $rc"
# first_after <command>: the first non-blank line after the command's echo.
first_after() { awk -v c="$1" '$0 == c { on = 1; next } on && NF { print; exit }' lists.out; }
for c in "print variable xl:Variable Name: xl xn" "print variable ( include xn ):Variable Name: xl xn" \
  "display distribution ( xl ) density:Variable: xl xn"; do
  command=${c%%:*} said=${c#*:}
  [ "$(first_after "$command")" = "$said" ] || fail "lists: [$command] said [$(first_after "$command")], not [$said]"
done
for command in "print variable xn" "print variable only xl" "print variable ( only xn xl )" \
  "display distribution ( xn ) density" "display distribution ( only xl ) density"; do
  case $(first_after "$command") in
    Variable*) fail "lists: [$command] said what the list holds: $(first_after "$command")" ;;
  esac
done
[ "$(grep -c '^Variable Name: \|^Variable: ' lists.out)" -eq 3 ] || fail "lists: not three lines saying what a list holds"

# Help on a command: "??" after its word, and the Help menu's Commands.
cp base.mod help.mod
printf '%s\n' 'create variable??' '..' 'help commands create variable' 'help commands print result summary' \
  'help commands display result distribution' 'exit' >help.cmd
"$program" /INTERFACE=LINE /NAME=help /STATUS=OLD /COMMAND-FILE=help.cmd </dev/null >help.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "help: exit code $rc"
[ "$(grep -c -- '-- Create Variable --' help.out)" -eq 2 ] || fail "help: Create Variable not shown twice"
[ "$(grep -c "^         create variable q 'snow load' distribution normal mean-std 2 0.5$" help.out)" -eq 2 ] ||
  fail "help: the example of Create Variable not shown twice"
expect_once help.out "-- Print Result Summary --" "help: print result summary"
# Display Result Distribution is two commands, of a result and of a
# parameter study's: one entry shows both.
[ "$(grep -c -- '-- Display Result Distribution --' help.out)" -eq 2 ] || fail "help: both result distributions"
expect_not_in help.out "There is no help text" "help"

# A matrix's own "?" and "??" (the points of a spline): the actions to
# choose from, "(" offered outside the parentheses and ")" inside, the action
# in effect with the row it will overwrite, and LIST showing the row changed.
printf '%s\n' "create variable s 'spline' distribution spline-1dim 0 10 unweighted" '?' '??' 'list?' \
  '( 1 0.1 2 0.2' '?' 'overwrite 1 0.1' '?' '1.5 0.15' 'list' ')' 'low free free' 'exit' >matrix.cmd
"$program" /INTERFACE=LINE /NAME=matrix /STATUS=NEW /COMMAND-FILE=matrix.cmd </dev/null >matrix.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "matrix: exit code $rc"
# after <echoed input> <n>: the output lines after the nth echo of the input, up to the next input.
after() { awk -v c="$1" -v n="$2" '$0 == c { k++; on = k == n; next } on && /^[^ ]/ { exit } on' matrix.out; }
after '?' 1 >outside.txt
after '?' 2 >inside.txt
after '?' 3 >overwrite.txt
after '??' 1 >help.txt
after 'list?' 1 >listword.txt
after 'list' 1 >listed.txt
for f in outside.txt inside.txt overwrite.txt; do has_line "$f" "     Select between:" "matrix $f"; done
grep -Eq '^ +ONLY +LIST +\( *$' outside.txt || fail "matrix: ( not offered outside the parentheses"
grep -Eq '^ +ONLY +LIST +\) *$' inside.txt || fail "matrix: ) not offered inside the parentheses"
has_line outside.txt "     Including at the bottom." "matrix outside"
has_line inside.txt "     Including at the bottom." "matrix inside"
[ "$(grep -A1 -xF '     Overwriting:' overwrite.txt | tail -1)" = "        1   0.1" ] ||
  fail "matrix: the row to be overwritten is not shown"
grep -q -- '-- Matrix with 2 columns --' help.txt || fail "matrix: ?? heading"
has_line help.txt "     You are currently specyfing a value to be included at the bottom." "matrix ??"
has_line listword.txt "        LIST                    List the contents of the matrix." "matrix list?"
[ "$(awk 'NF == 2 { printf "%s,%s;", $1, $2 }' listed.txt)" = "1.5,0.15;2,0.2;" ] ||
  fail "matrix: LIST did not show the overwritten row: $(cat listed.txt)"
expect_in matrix.out "Created variable s as Spline-1Dim between 0 and 10" "matrix"

if [ $failures -ne 0 ]; then
  show_runs *.out
  exit 1
fi
echo "line-mode help: all checks passed"
