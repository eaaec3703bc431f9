#!/bin/sh
# The linearisation point that a FORM report prints is the design point
# itself, to 1e-6 in the standard-normal space at the default settings:
# every value of the table, the function's row included, belongs to that
# point (not to the last point the search evaluated, which may be a step of
# a gradient's differences). References: design_point_references.py beside
# this script (closed forms, SciPy on the optimality conditions); the members
# of a union of intersections asked for their points by intersection.
# Usage: kestra_design_point_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start design-point "$@"
# near <file> <k-th row> <row pattern> <field> <reference> <absolute tolerance> <what>
near() {
  value=$(grep -- "$3" "$1" | sed -n "$2p" | awk -v f="$4" '{print $f}')
  awk -v v="$value" -v r="$5" -v t="$6" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= t) }' ||
    fail "$7: [$value] not within $6 of $5"
}

# R - S: u* = (-20/13, 30/13), r = s = 2200/13; 1e-6 in u is 2e-5 in r and
# 3e-5 in s; the margin is 0 there.
run_command_file design_point_linear.jnl
near run.out 1 '^          r            Normal' 3 169.2307692308 2e-5 "R - S: r"
near run.out 1 '^          s            Normal' 3 169.2307692308 3e-5 "R - S: s"
near run.out 1 '^          m            margin' 3 0 1e-4 "R - S: margin at the design point"
mv run.out linear.out

# The symmetric cubic: x1 = x2 = 9^(1/3); 1e-6 in u is 5e-6 in x. The
# margin's gradient there is 92 in u, so a point 1e-6 off the limit state
# has a margin below 1e-4. Both probabilities are those of the same point.
run_command_file design_point_cubic.jnl
near run.out 1 '^          x1           Normal' 3 2.0800838231 5e-6 "cubic: x1"
near run.out 1 '^          x2           Normal' 3 2.0800838231 5e-6 "cubic: x2"
near run.out 1 '^          z1           cubic' 3 0 1e-4 "cubic: margin at the design point"
p1=$(grep '^          x1           Normal' run.out | sed -n 1p | awk '{print $4}')
p2=$(grep '^          x2           Normal' run.out | sed -n 1p | awk '{print $4}')
[ -n "$p1" ] && [ "$p1" = "$p2" ] || fail "cubic: the probabilities of x1 and x2 differ ([$p1], [$p2])"
# Means 10 and 9.9: the point of the optimality conditions.
near run.out 2 '^          x1           Normal' 3 2.0859038381 5e-6 "shifted cubic: x1"
near run.out 1 '^          y2           Normal' 3 2.0742310560 5e-6 "shifted cubic: y2"
near run.out 1 '^          z2           cubic' 3 0 1e-4 "shifted cubic: margin at the design point"

# Curvature across the gradient in two dimensions: resistance, dead and
# live load, and a sum of three lognormal loads. The tolerances are 1e-6 in
# u times dx/du at the design point (printed by the references script).
run_command_file design_point_nonnormal.jnl
near run.out 1 '^          r            Lognormal' 3 174.13136561 1.7e-5 "R - D - L: r"
near run.out 1 '^          d            Normal' 3 51.92668859 5e-6 "R - D - L: d"
near run.out 1 '^          live         Gumbel' 3 122.20467703 3.6e-5 "R - D - L: live load"
near run.out 1 '^          z1           rdl' 3 0 1e-4 "R - D - L: margin at the design point"
near run.out 1 '^          a            Lognormal' 3 13.67588453 4e-6 "sum of lognormals: a"
near run.out 1 '^          b            Lognormal' 3 37.14106601 1.2e-5 "sum of lognormals: b"
near run.out 1 '^          c            Lognormal' 3 9.18304946 2.2e-6 "sum of lognormals: c"
near run.out 1 '^          z2           total' 3 0 1e-4 "sum of lognormals: margin at the design point"
mv run.out nonnormal.out

# SORM takes its curvature at the design point and scales it by the exact
# gradient there: Breitung's probability to its printed digits.
run_command_file design_point_sorm.jnl
near run.out 1 '^                 SORM Probability:' 3 4.444129e-03 1e-8 "shifted cubic: SORM Breitung"

# A union of two intersections that share a member: the Get command names
# the intersection, and every member's point is its intersection's joint
# point. Two active linear limit states with unit normals a1, a2 (scalar
# product r) and indices b1, b2 meet nearest the origin at
# u* = c1 a1 + c2 a2, c1 = (b1 - r b2) / (1 - r^2), c2 = (b2 - r b1) / (1 - r^2):
# (3, 0.875) for e1 and e2, (3, -0.25) for e1 and e3.
run_command_file design_point_union.jnl
# got <command>: the first value of that Get command's answer.
got() {
  awk -v c="$1" '$0 == c { on = 1; next } on && /^  DesignPoint :$/ { getline; print $1; exit }' run.out
}
for answer in "get result design-point 1 e1 u1 u-space|3" "get result design-point 1 e1 u2 u-space|0.875" \
  "get result design-point 1 e2 u2 x-space|0.875" "get result design-point 2 e1 u1 u-space|3" \
  "get result design-point 2 e1 u2 u-space|-0.25" "get result design-point 2 e3 u2 x-space|-0.25"; do
  command=${answer%|*} reference=${answer#*|}
  value=$(got "$command")
  awk -v v="$value" -v r="$reference" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= 1e-6) }' ||
    fail "union: $command: [$value] not within 1e-6 of $reference"
done
# The report's point of each intersection is the same.
near run.out 1 '^          u2           Normal' 3 0.875 1e-6 "union: printed point of intersection 1"
near run.out 2 '^          u2           Normal' 3 -0.25 1e-6 "union: printed point of intersection 2"
mv run.out union.out

[ "$failures" -eq 0 ] && echo "design point: all checks passed"
exit "$failures"
