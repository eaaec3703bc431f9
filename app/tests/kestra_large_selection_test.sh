#!/bin/sh
# A model of more variables than a name list once held (5 001 unless given):
# printed whole by "*" and by every name, and selected whole for the
# sensitivity calculation, by "*" and by every name. Every variable must
# appear in the Print file once, and each parameter row must show the
# selection: all "On" after "*", only the means after the means were named.
# Usage: kestra_large_selection_test.sh <program> [<N>]
. "$(dirname "$0")/tools/process_test.sh"
process_test_start large_selection "$1"
n=${2:-5001}

{
  normal_variables "$n"
  echo "exit"
} >build.jnl
"$program" /INTERFACE=LINE /NAME=big /STATUS=NEW /COMMAND-FILE=build.jnl </dev/null >build.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "build: exit code $rc"

# run <name> <selection> <printed>: selects <selection> for the sensitivity
# calculation and prints the variables <printed> into the Print file
# <name>.LIS; the run must succeed without a name left out.
run() {
  {
    printf 'assign sensitivity-calculation variable %s\n' "$2"
    echo "set print destination file"
    echo "set print name $1"
    printf 'print variable %s\n' "$3"
    echo "exit"
  } >"$1.jnl"
  "$program" /INTERFACE=LINE /NAME=big /STATUS=OLD "/COMMAND-FILE=$1.jnl" </dev/null >"$1.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$1: exit code $rc"
  expect_not_in "$1.out" "MSELEC" "$1: a name list cut"
  expect_not_in "$1.out" "ignored" "$1: names ignored"
  expect_not_in "$1.out" "greater" "$1: more selected than allowed"
  [ -f "$1.LIS" ] || fail "$1: no print file"
}

# printed <name> <mean flag> <deviation flag>: every variable x1 .. xn is in
# <name>.LIS once, with its Mean and Stand-Dev rows showing the flags.
printed() {
  awk -v n="$n" -v mean="$2" -v dev="$3" '
    /^ *! *Variable *! *$/ { box = 2; next }
    box == 2 && /^ *\+-/ { box = 1; next }
    box == 1 { gsub(/[! ]/, ""); variable = $0; seen[variable]++; box = 0; next }
    variable != "" && NF >= 3 && $(NF - 2) == "Mean" { flag[variable] = $NF }
    variable != "" && $1 == "Stand-Dev" { flag[variable] = flag[variable] " " $NF; variable = "" }
    END {
      for (i = 1; i <= n; i++) {
        x = "x" i
        if (seen[x] != 1) { print x " printed " (seen[x] + 0) " times"; exit }
        if (flag[x] != mean " " dev) { print x " flags [" flag[x] "], [" mean " " dev "] wanted"; exit }
      }
    }' "$1.LIS" >"$1.wrong" || fail "$1: the Print file could not be read"
  [ ! -s "$1.wrong" ] || fail "$1: $(cat "$1.wrong")"
}

run every '*' '*'
expect_in every.out "Assigned sensitivity calculation to the Stand-Dev of x$n" "every: the last variable selected"
printed every On On

{
  printf '( only \\\n'
  continued_names "$n" "x%d-mean"
  printf ')'
} >means.names
{
  printf '( \\\n'
  continued_names "$n" "x%d"
  printf ')'
} >variables.names
run named "$(cat means.names)" "$(cat variables.names)"
[ "$(count_of named.out 'Deassigned sensitivity calculation for the Stand-Dev of')" -eq "$n" ] ||
  fail "named: not every deviation deselected"
printed named On Off

if [ $failures -ne 0 ]; then
  show_runs every.out named.out | tail -40
  exit 1
fi
echo "a selection of $n variables: all checks passed"
