#!/bin/sh
# Builds a model from a command file as an engineer does and prints it with
# the Print menu's actions; the variable report is compared with the lines
# that tools/gen_print_golden.py works out from the report's rules (SciPy
# numbers), the other reports by their key lines. A spline variable is
# created and changed through the spline dialog; a refused change ends the
# run with a failing exit code.
# Usage: kestra_print_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start print "$@"

run_command_file print_model.jnl
expect_in run.out 'Created variable s1 as Spline-1Dim between 0 and 10' "spline created"
expect_in run.out 'Changed variable s1 to Spline-1Dim between -2 and 12' "spline changed"

# The variable report went to the print file named through Set Print: its
# lines after the carriage-control column, from the first box on, without
# the blank ones.
list=$(ls variables.* 2>/dev/null | head -1)
if [ -z "$list" ]; then
  fail "no print file"
else
  cut -c2- "$list" | awk '/^ *\+-/ { on = 1 } on && NF' >variables.out
  # Text exactly; the numbers within 2e-8 relative, one unit of their ninth
  # digit: the calculated parameters come through the C library, whose last
  # bit may differ on another processor.
  PYTHONDONTWRITEBYTECODE=1 python3 "$(dirname "$0")/../../scripts/reference_check.py" --rel 2e-8 \
    "$data/print_variables.golden" variables.out >variables.diff || fail "Print Variable: see variables.diff"
fi
expect_not_in run.out 'Distribution Normal            1 Mean' "report on the screen"

# The spline's points are symmetric about 5 on [-2, 12]: mean and median 5.
section run.out 'print variable ( only s1 )' >spline.out
expect_in spline.out '!  wider   !' "changed description"
expect_in spline.out 'Distribution Spline-1Dim       1 Lower-Bound  -2.0' "changed lower bound"
expect_in spline.out '                                 Upper-Bound  12.0' "changed upper bound"
expect_in spline.out 'Calculated parameters:           Mean         5.0' "spline mean"
expect_in spline.out '                                 Median       5.0' "spline median"
# The moments' sweep of the tails says nothing.
expect_not_in run.out 'SPLINE:' "spline messages"

expect_not_in run.out 'is not available' "reports wired"

# The Gumbel load (mean 5, standard deviation 1) at three probabilities:
# SciPy gumbel_r(loc=5 - 0.5772156649 sqrt(6)/pi, scale=sqrt(6)/pi), ppf
# and pdf, written as 1PE16.9.
section run.out 'print distribution x2 low-resolution' >distribution.out
expect_in distribution.out ' 3.043069875E+00 0.001000 0.999000  8.859540360E-03' "Print Distribution 0.001"
expect_in distribution.out ' 4.835715744E+00 0.500000 0.500000  4.444978994E-01' "Print Distribution 0.5"
expect_in distribution.out ' 9.935511476E+00 0.999000 0.001000  1.281908341E-03' "Print Distribution 0.999"

section run.out 'print event e1' >event.out
expect_in event.out 'Single                                 x1 < 3.5' "Print Event"

section run.out 'print analysis-settings' >settings.out
expect_in settings.out 'Analysis Method         Probability             FORM' "analysis settings"

section run.out 'print correlation ( x1 x2 )' >correlation.out
expect_in correlation.out 'Selected variables are uncorrelated' "Print Correlation"
section run.out 'print function library ( math )' >library.out
expect_in library.out 'Power            1     2   0 Power function: X1**X2' "Print Function Library"
section run.out 'print function description power' >description.out
expect_in description.out 'Arguments:   Value        Value to be exponentiated' "Print Function Description"
# X1**X2: 2**10 = 1024; at (2, 3) the gradient 3*2**2 = 12 and 8 ln 2 =
# 5.545177444, beside forward differences with the default relative
# increment 1E-3: (2.002**3 - 8)/0.002 and (2**3.003 - 8)/0.003.
section run.out 'print function value power single-point 2 10' >value.out
expect_in value.out 'Function:    Power         1.024000000E+03' "Print Function Value"
section run.out 'print function gradient power single-point check 2 3' >gradient.out
expect_in gradient.out '  Gradient:                 Value         1.200000000E+01  1.201200400E+01' "gradient check"
expect_in gradient.out '                            Exponent      5.545177444E+00  5.550946879E+00' "gradient check"

# A formula function of the model: its parsed form and a value, 7 - 3.
section run.out 'print function formula ( f1 )' >formula.out
expect_in formula.out '-            V1 V2                                              V3' "Print Function Formula"
expect_in formula.out 'Formula:     r-s' "Print Function Formula"
section run.out 'print function value f1 single-point 7 3' >value2.out
expect_in value2.out 'Function:    f1            4.000000000E+00' "formula value"

# A refused change: the point messages, the two-line conclusion, the rest
# of the file not run, and a failing exit code.
cp "$data/spline_refused.jnl" refused.jnl
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=refused.jnl </dev/null >refused.out 2>&1
rc=$?
[ $rc -ne 0 ] || fail "refused change: exit code 0"
expect_in refused.out 'Fractile number 2: 5.0 is less then fractile number 1' "decreasing fractile"
expect_in refused.out 'The fractiles must be increasing.' "refusal"
expect_not_in refused.out 'Created variable x9' "command after the refusal"

if [ $failures -ne 0 ]; then
  for f in *.out *.diff; do echo "== $f"; sed -n '1,300p' "$f"; done
  exit 1
fi
echo "printing from a command file: all checks passed"
