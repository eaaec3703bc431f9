#!/bin/sh
# SORM on the paraboloid g = 3 - u1 - c (u2^2 + u3^2 + u4^2),
# against the closed forms and SciPy quadrature of sorm_ring_references.py.
# With 2 c beta < 1 the vertex is the nearest point and Breitung's formula
# holds. With 2 c beta > 1 the nearest points form a ring: at the vertex (a
# saddle of the distance, where the search from the origin stops) and at a
# point of the ring (where a starting point off the axis leads it) the formula
# does not apply, and the analysis says so instead of printing a value (at
# the ring its differenced factor is 1e-3 off zero, and gave probabilities
# above 1). The parabolic SORM at the vertex is the paraboloid's exact
# probability whatever c; at a point that is no minimum it warns.
# Usage: kestra_sorm_ring_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start sorm-ring "$@"
form=1.3498980316e-03
breitung_015=4.2687523889e-02
exact_015=9.7777319160e-03
exact_025=3.2993157292e-02
ring_025=2.3388674905e-03
warning='The design point is not a minimum of the distance to the'

# model <c>: the limit state with its c and the event.
model() {
  echo "create function parab 'paraboloid' formula ( a 'first' b 'second' c 'third' d 'fourth' ) '3 - a - $1 * (Power(b, 2) + Power(c, 2) + Power(d, 2))'"
  echo "create variable z 'margin' function parab u1 u2 u3 u4"
  echo "create event fail 'failure' single z < 0"
}
parabolic='select analysis-method probability-analysis sorm parabolic'
asymptotic='select analysis-method probability-analysis sorm asymptotic'
run='run probability-analysis named-event fail'
# The search's default criterion leaves the printed values a few parts in
# 1e5 off, magnified by Breitung's factor 1 / (1 + beta kappa)^(3/2); a
# tighter one gives all six digits.
tight='define form optimization sqp 100 20 1e-6'

# 2 c beta = 0.9: both SORM methods against their closed forms.
run_commands below sorm_ring.jnl "$(model 0.15)" "$tight" "$parabolic" "$run" "$asymptotic" "$run"
[ $rc -eq 0 ] || fail "c 0.15: exit code $rc"
for k in 1 2; do relative "$(last_field below.out 'FORM  Probability:' $k)" $form 2e-5 "c 0.15: FORM, analysis $k"; done
relative "$(last_field below.out 'SORM  Probability:' 1)" $exact_015 1e-5 "c 0.15: parabolic SORM"
relative "$(last_field below.out 'SORM  Probability:' 2)" $breitung_015 1e-5 "c 0.15: Breitung's formula"
expect_not_in below.out 'second order reliability calculation' "c 0.15: no refusal, no warning"

# The refusal of the asymptotic formula at a point that is no minimum.
refused() {
  [ $rc -eq 1 ] || fail "$1: exit code $rc, not 1"
  expect_in $name.out 'Error in second order reliability calculation:' "$1: the error"
  expect_in $name.out 'origin (its nearest points may form a ring): the asymptotic' "$1: why"
  expect_in $name.out 'formula does not apply.' "$1: why"
  expect_in $name.out 'Analysis of fail aborted' "$1: no value"
}

# 2 c beta = 1.5 from the origin: the search stops at the vertex; the
# parabolic SORM is exact there (to the default criterion: a tighter one
# leaves the saddle for the ring), the asymptotic formula is refused.
run_commands vertex sorm_ring.jnl "$(model 0.25)" "$parabolic" "$run" "$asymptotic" "$run"
refused "c 0.25 at the vertex"
[ "$(count_of vertex.out "$warning")" -eq 2 ] || fail "c 0.25: the parabolic warning and the refusal at the vertex"
expect_in vertex.out 'Warning from second order reliability calculation:' "c 0.25: the parabolic warning"
relative "$(last_field vertex.out 'FORM  Probability:' 1)" $form 2e-5 "c 0.25: FORM at the vertex"
relative "$(last_field vertex.out 'SORM  Probability:' 1)" $exact_025 5e-5 "c 0.25: parabolic SORM at the vertex"
[ "$(count_of vertex.out 'SORM  Probability:')" -eq 1 ] || fail "c 0.25: an asymptotic value at the vertex"

# From a starting point off the axis the search reaches the ring: FORM is
# right there, the parabolic SORM warns (its paraboloid misses the rest of
# the ring), the asymptotic formula is refused.
run_commands ring sorm_ring.jnl "$(model 0.25)" 'assign starting-point variable u2 0.5' \
  'assign starting-point variable u3 0.3' "$parabolic" "$run" "$asymptotic" "$run"
refused "c 0.25 on the ring"
relative "$(last_field ring.out 'FORM  Probability:' 1)" $ring_025 2e-5 "c 0.25: FORM on the ring"
expect_in ring.out 'Warning from second order reliability calculation:' "c 0.25: the parabolic warning on the ring"
expect_in ring.out 'origin (its nearest points may form a ring): the result is' "c 0.25: the parabolic warning on the ring"
[ "$(count_of ring.out 'SORM  Probability:')" -eq 1 ] || fail "c 0.25: an asymptotic value on the ring"

if [ $failures -ne 0 ]; then
  show_runs below.out vertex.out ring.out
  exit 1
fi
echo "paraboloid on both sides of 2 c beta = 1: all checks passed"
