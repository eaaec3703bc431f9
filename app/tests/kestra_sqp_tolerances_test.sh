#!/bin/sh
# The SQP design-point search on a smooth limit state converges at every
# convergence criterion the setting takes, from the default to the smallest
# positive number: the paraboloid of data/sqp_tolerances.jnl, whose gradient
# is by differences, by FORM and both SORM methods at each, against the closed
# forms and SciPy quadrature of sqp_tolerances_references.py. A criterion
# below the precision of the arithmetic ends at the best point with a
# warning, never with a failure that skips the rest of the command file.
# Usage: kestra_sqp_tolerances_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start sqp-tolerances "$@"
form=3.1671241833e-05
breitung=3.5409524835e-04
exact=2.0941220282e-04
# The criterion, and whether it lies below the precision of the arithmetic.
for case in default:no 1e-4:no 1e-6:no 1e-8:no 1e-12:no 1e-16:no 1e-100:yes 4.9406564584124654e-324:yes; do
  tolerance=${case%%:*}
  below=${case#*:}
  settings="define form optimization sqp 100 20 $tolerance"
  [ "$tolerance" = default ] && settings=
  run_commands tol_$tolerance sqp_tolerances.jnl "$settings" \
    'select analysis-method probability-analysis sorm parabolic' 'run probability-analysis named-event fail' \
    'select analysis-method probability-analysis sorm asymptotic' 'run probability-analysis named-event fail' \
    'print result summary'
  [ $rc -eq 0 ] || fail "$tolerance: exit code $rc"
  expect_not_in $name.out 'Error in SQP-optimizer' "$tolerance: no failure of the search"
  expect_not_in $name.out 'Linearization failed' "$tolerance: no failure of the linearisation"
  [ "$(count_of $name.out 'SORM  Probability:')" -eq 2 ] || fail "$tolerance: not both analyses ran"
  expect_in $name.out '! Analysis method  : SORM' "$tolerance: the summary after the analyses"
  if [ "$below" = yes ]; then
    expect_in $name.out 'Warning from SQP-optimizer: Convergence criterion below' "$tolerance: the warning"
  else
    expect_not_in $name.out 'Warning from SQP-optimizer' "$tolerance: no warning"
  fi
  for k in 1 2; do
    relative "$(last_field $name.out 'FORM  Probability:' $k)" $form 2e-5 \
      "$tolerance: FORM probability, analysis $k"
  done
  relative "$(last_field $name.out 'SORM  Probability:' 1)" $exact 1e-5 \
    "$tolerance: parabolic SORM against the exact probability"
  relative "$(last_field $name.out 'SORM  Probability:' 2)" $breitung 1e-5 \
    "$tolerance: asymptotic SORM against Breitung's formula"
done

if [ $failures -ne 0 ]; then
  show_runs tol_*.out
  exit 1
fi
echo "paraboloid at every convergence criterion: all checks passed"
