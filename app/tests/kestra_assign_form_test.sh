#!/bin/sh
# A correlation, a starting point, a two-parameter study of 3 x 2 cases and
# the sensitivities to both studied means assigned from a command file as an
# engineer does, then FORM on the margin r - s of a correlated lognormal
# pair: the confirmations, the six cases, and each case's reliability index
# against OpenTURNS FORM, computed here (the Debian package
# python3-openturns, which installs for the system's own Python); then a
# function option set from a command file.
# Usage: kestra_assign_form_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start form "$@"
python=/usr/bin/python3

# The reference: for each case (the mean of r fastest, as the study runs
# them) the FORM index of r - s < 0 with LogNormalMuSigma(mr, 2) and
# LogNormalMuSigma(ms, 1) joined by the normal copula whose correlation
# ln(1 + 0.3 dr ds) / (zr zs) gives the pair the basic correlation 0.3 (dr,
# ds the coefficients of variation, z^2 = ln(1 + d^2)); then the central
# differences of that index on each mean (steps 1e-3), which
# app/commands/assign/tests/study_run_test.cpp compares with the stored
# sensitivities.
cat >reference.py <<'PY'
import math
import openturns as ot

ot.Log.Show(ot.Log.NONE)


def beta(mr, ms, sr=2.0, ss=1.0, rho=0.3):
    dr, ds = sr / mr, ss / ms
    zr, zs = math.sqrt(math.log(1 + dr * dr)), math.sqrt(math.log(1 + ds * ds))
    r = ot.CorrelationMatrix(2)
    r[0, 1] = math.log(1 + rho * dr * ds) / (zr * zs)
    pair = ot.ComposedDistribution([ot.LogNormalMuSigma(mr, sr, 0.0).getDistribution(),
                                    ot.LogNormalMuSigma(ms, ss, 0.0).getDistribution()],
                                   ot.NormalCopula(r))
    margin = ot.CompositeRandomVector(ot.SymbolicFunction(['r', 's'], ['r - s']), ot.RandomVector(pair))
    solver = ot.AbdoRackwitz()
    solver.setMaximumAbsoluteError(1e-12)
    solver.setMaximumRelativeError(1e-12)
    solver.setMaximumResidualError(1e-14)
    solver.setMaximumConstraintError(1e-14)
    solver.setMaximumIterationNumber(1000)
    form = ot.FORM(solver, ot.ThresholdEvent(margin, ot.Less(), 0.0), [mr, ms])
    form.run()
    return form.getResult().getHasoferReliabilityIndex()


h = 1e-3
for ms in (4.0, 5.0):
    for mr in (9.0, 10.0, 11.0):
        print("%.8f %.6f %.6f" % (beta(mr, ms), (beta(mr + h, ms) - beta(mr - h, ms)) / (2 * h),
                                  (beta(mr, ms + h) - beta(mr, ms - h)) / (2 * h)))
PY
"$python" reference.py >reference.out 2>reference.err || fail "OpenTURNS reference: $(cat reference.err)"

cp "$data/correlated_study.jnl" commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
# Every list of the menus has a source, the lists of function options too.
if grep -qF 'TsCbkFill' run.out; then fail "a list failed to fill: $(grep -F TsCbkFill run.out)"; fi
expect_in run.out 'Created basic correlation between r and s with value 0.3' "correlation"
expect_in run.out 'Assigned FORM/SORM starting point to variable r' "starting point"
expect_in run.out 'Defined parameter study for the Mean of r using the values 9.0 10.0 11.0' "first study"
expect_in run.out 'Defined parameter study for the Mean of s using the values 4.0 5.0' "second study"
expect_in run.out 'Assigned sensitivity calculation to the Mean of r' "sensitivity to the mean of r"
expect_in run.out 'Assigned sensitivity calculation to the Mean of s' "sensitivity to the mean of s"
[ "$(count_of run.out 'Parameter study: Mean of r =')" -eq 6 ] || fail "six study cases"
[ "$(count_of run.out 'Calculating 2 parametric sensitivity values')" -eq 6 ] || fail "two sensitivities per case"
# The index is printed with 4 decimals: each must be the reference rounded
# (half a unit of the last digit, and the program's own FORM tolerance).
grep 'FORM  Reliability index:' run.out | awk '{print $4}' >betas
if [ -s reference.out ]; then
  awk '{print $1}' reference.out | paste - betas |
    awk '{ d = $1 - $2; if (d < 0) d = -d; if (NF != 2 || d > 6e-5) { print "case " NR ": " $0; bad = 1 } }
         END { exit bad }' >beta.diff || fail "FORM index against OpenTURNS: $(cat beta.diff)"
  [ "$(wc -l <betas)" -eq 6 ] || fail "six indices: $(tr '\n' ' ' <betas)"
fi
for line in 'ASSIGN CORRELATION' 'ASSIGN STARTING-POINT VARIABLE r' 'DEFINE TWO-PARAMETER-STUDY' \
  'ASSIGN SENSITIVITY-CALCULATION VARIABLE' 'RUN PROBABILITY-ANALYSIS NAMED-EVENT e1'; do
  expect_in m1.jnl "$line" "journal"
done

# Bad values typed into the reopened model are refused with a message, each
# ending its run, and the model keeps what it had: a correlation that leaves
# the matrix of r, s and a new t not positive definite (r-s 0.3, r-t 0.9,
# s-t -0.9: determinant 1 - 2(0.3)(0.9)(0.9) - 0.09 - 0.81 - 0.81 < 0), and
# optimisation bounds whose lower bound lies above the upper one; then the
# dialogs that show one variable's value also work when the object is named
# on the command line.
printf '%s\n' "create variable t 'third' distribution normal mean-std 5 1" \
  'assign correlation (only r t) basic numerical 0.9' \
  'assign correlation (only s t) basic numerical -0.9' 'exit' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >matrix.out 2>&1
expect_in matrix.out 'Created basic correlation between r and t with value 0.9' "second correlation"
expect_in matrix.out 'The correlation matrix would not be positive definite.' "matrix refused"
printf 'assign optimisation-bounds r model-space on 4 on 1\nexit\n' |
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >bounds.out 2>&1
expect_in bounds.out 'The lower bound 4.0 lies above the upper bound 1.0.' "bounds refused"
printf '%s\n' 'assign optimisation-bounds r model-space on 1 on 40' 'assign extreme-value s max-of-n 5' \
  'print correlation (r s t)' 'exit' | "$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD >kept.out 2>&1
expect_in kept.out 'Assigned optimisation bounds to r: Lower: 1.0. Upper: 40.0.' "bounds"
expect_in kept.out 'Assigned extreme type: Max of 5 independent occurrences to s.' "extreme value"
grep -E '^(r|s) +(s|t) +Basic' kept.out | awk '{print $1, $2, $4}' >correlations
printf 'r s 0.3000\nr t 0.9000\n' >expected
cmp -s correlations expected || fail "correlations kept: $(tr '\n' ';' <correlations)"

# A function option set through the dialog "Function Option" from a command
# file: the library function takes the dimension and its numbers of
# arguments and coordinates follow. A variable defined by it earlier with two
# arguments keeps its own option when a change would alter them: refused
# with the message why (typed, as a refusal ends a command file), and the
# reopened model shows the option it had.
printf '%s\n' "create variable a 'first' distribution normal mean-std 1 1" \
  "create variable b 'second' distribution normal mean-std 2 1" \
  "create variable v 'pair' function sequence a b" \
  'assign function-option function sequence dimension 3' \
  'print function description sequence' 'exit' >options.jnl
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=options.jnl </dev/null >options.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "function options run: exit code $rc"
expect_in options.out 'Option Dimension for function Sequence is set to: 3' "function option"
expect_in options.out 'Arg-3        Argument no.3' "third argument of the function"
expect_in options.out 'Options:     Dimension    3' "function's option shown"
expect_in m2.jnl 'ASSIGN FUNCTION-OPTION FUNCTION Sequence Dimension 3' "journal of the option"
printf 'assign function-option variable v dimension 4\nexit\n' |
  "$program" /INTERFACE=LINE /NAME=m2 /STATUS=OLD >refused.out 2>&1
expect_in refused.out 'Error: Number of arguments changes from 2 to 4. Variables cannot change' "variable refused"
printf 'print variable ( v )\nexit\n' | "$program" /INTERFACE=LINE /NAME=m2 /STATUS=OLD >variable.out 2>&1
expect_in variable.out 'Options:            Dimension    2' "variable's option kept"

if [ $failures -ne 0 ]; then
  for f in run.out m1.jnl reference.out matrix.out bounds.out kept.out options.out refused.out variable.out; do echo "== $f"; sed -n '1,200p' "$f"; done
  exit 1
fi
echo "correlated lognormal pair over a two-parameter study: all checks passed"
