#!/bin/sh
# SORM of a limit state over Gamma, Weibull and Gumbel variables
# (data/sorm_nonnormal.jnl), whose curvatures in standard normal space come
# from the transformation as much as from the function: FORM and the four
# SORM methods at the default search settings and at a tight tolerance,
# against OpenTURNS's FORM and Breitung, the exact probability of the
# paraboloid fitted at the design point, of the full second-order expansion
# in U and of the paraboloid of the Hessian's diagonal
# (sorm_nonnormal_references.py, which checks OpenTURNS's curvatures by
# mpmath), each to 1e-5.
# Usage: kestra_sorm_nonnormal_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start sorm-nonnormal "$@"
beta=3.564291800952
form=1.8241995321e-04
breitung=2.8531413912e-04
paraboloid=2.8922945581e-04
full=1.7118668796e-03
diagonal=2.4661536988e-04
for tolerance in default 1e-8; do
  settings="define form optimization sqp 100 20 $tolerance"
  [ "$tolerance" = default ] && settings=
  run_commands nonnormal_$tolerance sorm_nonnormal.jnl "$settings" \
    'select analysis-method probability-analysis sorm asymptotic' 'run probability-analysis named-event fail' \
    'select analysis-method probability-analysis sorm parabolic' 'run probability-analysis named-event fail' \
    'select analysis-method probability-analysis sorm full-expansion' 'run probability-analysis named-event fail' \
    'select analysis-method probability-analysis sorm diagonal' 'run probability-analysis named-event fail'
  [ $rc -eq 0 ] || fail "$tolerance: exit code $rc"
  # The printed value (its k-th line), the reference and the relative tolerance.
  while IFS='|' read -r text k reference within what; do
    relative "$(last_field $name.out "$text" "$k")" "$reference" "$within" "$tolerance: $what"
  done <<TABLE
FORM  Reliability index:|1|$beta|2e-5|FORM reliability index, first analysis
FORM  Reliability index:|2|$beta|2e-5|FORM reliability index, second analysis
FORM  Probability:|1|$form|1e-5|FORM probability, first analysis
FORM  Probability:|2|$form|1e-5|FORM probability, second analysis
SORM  Probability:|1|$breitung|1e-5|asymptotic SORM against OpenTURNS's Breitung
SORM  Probability:|2|$paraboloid|1e-5|parabolic SORM against the fitted paraboloid's probability
SORM  Probability:|3|$full|1e-5|full-expansion SORM against the expansion's probability
SORM  Probability:|4|$diagonal|1e-5|diagonal SORM against the diagonal paraboloid's probability
TABLE
done

if [ $failures -ne 0 ]; then
  show_runs nonnormal_*.out
  exit 1
fi
echo "SORM over non-normal variables against OpenTURNS: all checks passed"
