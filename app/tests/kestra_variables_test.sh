#!/bin/sh
# The variable dialogs from a command file as an engineer uses them: one
# variable of every one-dimensional distribution type (the table
# distributions.txt), a spline and a two-dimensional Multi-Normal; then a
# variable changed to another type, copied and deleted. Reopened in a new
# process the model holds what the file left and nothing it deleted.
# Usage: kestra_variables_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start variables "$@"

# The command file from the table, and the confirmation each line must give:
# "Created variable NAME as DIST( INSEQ: v1, v2, ... )".
n=0
: >commands.jnl
: >expected.txt
while read -r dist inseq values; do
  case $dist in %* | '') continue ;; esac
  n=$((n + 1))
  echo "create variable v$n '$dist variable' distribution $dist $inseq $values" >>commands.jnl
  echo "Created variable v$n as $dist( $inseq: $(echo "$values" | sed 's/ /, /g') )" >>expected.txt
done <"$data/distributions.txt"
cat >>commands.jnl <<'END'
create variable sp 'spline' distribution spline-1dim 0 10 unweighted ( 2 0.1 5 0.5 8 0.9 ) medium unimodal
create variable z 'pair' distribution multi-normal 2 cor-std-mean 0.5 1 2 3 4
change variable v1 'now lognormal' distribution lognormal mean-std-low 10 2 0
copy variable z w
copy variable v2 c2
delete variable v3
create event ew 'second coordinate of the copy' single w-2 > 9
create variable fit 'moment fit' fitted-distribution normal mean-std fit fit observation-momentfit unweighted ( 9 10 12 8 11 )
print variable fit
print variable v1
print variable w
exit
END

"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
while read -r line; do expect_in run.out "$line" "distribution variable"; done <expected.txt
expect_in run.out 'Created variable sp as Spline-1Dim between 0 and 10' "spline"
expect_in run.out 'Created variable z as Multi-Normal( Cor-StD-Mean: 0.5, 1, 2, 3, 4 )' "Multi-Normal"
expect_in run.out 'Changed variable v1 to Lognormal( Mean-StD-Low: 10, 2, 0 )' "change"
expect_in run.out 'Copied variable z to w' "copy 2-dimensional"
expect_in run.out 'Copied variable v2 to c2' "copy"
expect_in run.out 'Deleted variable v3' "delete"
# The copy's coordinates carry its own name.
expect_in run.out 'Created event ew as w-2 > 9.0' "coordinate of the copy"
expect_in run.out 'Distribution Lognormal         1 Mean         10.0' "changed variable printed"
expect_in run.out 'Distribution Multi-Normal      2 Corr-1-2     0.5' "copy printed"
# The moment fit of a Normal distribution to 9 10 12 8 11: the mean and the
# standard deviation of the points, numpy.mean = 10 and numpy.std (divisor
# n) = 1.4142135624.
expect_in run.out 'Created variable fit as Normal( Mean-StD: 10.0, 1.414 )' "fitted variable"
expect_in run.out 'Stand-Dev    1.4142135624' "fitted standard deviation"

# Reopened: the table's variables, the spline, z, the two copies, less the
# deleted one, and the fitted one; the event; the changed and copied variables as they were left.
vars=$((n + 2 + 2 - 1 + 1))
printf 'print variable v1\nprint variable c2\nprint variable w\nprint variable v3\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >reopen.out 2>&1
expect_in reopen.out "Number of variables          : $(printf '%6d' $vars)" "reopened variables"
expect_in reopen.out 'Number of events             :      1' "reopened events"
expect_in reopen.out 'Distribution Lognormal         1 Mean         10.0' "reopened changed variable"
expect_in reopen.out 'Distribution Binomial          1 Number       10.0' "reopened copy"
# Binomial(10, 0.3): standard deviation sqrt(10 x 0.3 x 0.7) = 1.44913767 (closed form).
expect_in reopen.out 'Stand-Dev    1.44913767' "reopened copy's moments"
expect_in reopen.out 'Distribution Multi-Normal      2 Corr-1-2     0.5' "reopened 2-dimensional copy"
expect_in reopen.out 'Cannot match: v3' "deleted variable gone"

# A parameter given by a fixed variable whose value the distribution cannot
# take (a standard deviation of -2): the variable is kept and printed with
# its definition, and in place of its moments the report says that they
# cannot be worked out.
printf '%s\n' "create variable s 'spread' fixed -2" \
  "create variable x 'load' distribution normal mean-std 10 s" 'print variable ( x )' exit >spread-commands.jnl
"$program" /INTERFACE=LINE /NAME=spread /STATUS=NEW /COMMAND-FILE=spread-commands.jnl </dev/null >spread.out 2>&1
[ $? -eq 0 ] || fail "a parameter out of range: exit code"
expect_in spread.out 'Distribution Normal            1 Mean         10.0' "a parameter out of range"
expect_in spread.out '                                 Stand-Dev    s' "a parameter out of range"
expect_in spread.out 'Cannot calculate computation parameters' "a parameter out of range"
expect_not_in spread.out 'Calculated parameters:' "a parameter out of range"

if [ $failures -ne 0 ]; then
  for f in commands.jnl *.out; do echo "== $f"; sed -n "/Reading from\|^#/,\$p" "$f"; done
  exit 1
fi
echo "variables from a command file: all checks passed"
