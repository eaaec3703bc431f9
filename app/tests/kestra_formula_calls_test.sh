#!/bin/sh
# Formulas that call built-in functions (Sqrt) keep their exact gradients:
# asymptotic SORM of the parabola 3 + 0.1 (a - b)^2 - (a + b)/sqrt(2) the
# same as with the constant in place of the call, both the closed form
# Phi(-3)/sqrt(2.2); the cubic x1^3 + x2^3 - 18 sqrt(1): its design point
# and asymptotic SORM, all at the default search settings. References:
# formula_calls_references.py beside this script (closed form, mpmath on
# the optimality conditions). Differenced gradients gave 9.10066E-04, a
# design point 6e-6 off and 4.44885E-03.
# Usage: kestra_formula_calls_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start formula-calls "$@"
run_commands calls formula_calls.jnl 'run probability-analysis named-event fp' \
  'run probability-analysis named-event fc' 'run probability-analysis named-event fq' 'print result all'
[ $rc -eq 0 ] || fail "exit code $rc"
while IFS='|' read -r text k reference within what; do
  relative "$(last_field calls.out "$text" "$k")" "$reference" "$within" "$what"
done <<TABLE
SORM  Probability:|1|9.1010106726e-04|2e-6|parabola calling Sqrt: asymptotic SORM
SORM  Probability:|2|9.1010106726e-04|2e-6|parabola with the constant: asymptotic SORM
FORM  Probability:|3|1.3007488629e-02|2e-6|cubic: FORM
SORM  Probability:|3|4.4441292949e-03|2e-6|cubic: asymptotic SORM
TABLE
# The design point printed with the cubic's result: x1 and x2 to 5e-8 (the
# differenced gradient left them 6e-6 off).
for pair in 'x1|2.0859038381' 'x2|2.0742310560'; do
  name=${pair%%|*} reference=${pair#*|}
  value=$(grep "^          $name           Normal" calls.out | tail -1 | awk '{print $3}')
  awk -v v="$value" -v r="$reference" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= 5e-8) }' ||
    fail "cubic design point $name: [$value] not within 5e-8 of $reference"
done
if [ $failures -ne 0 ]; then
  show_runs calls.out
  exit 1
fi
echo "Formulas calling built-in functions against their closed forms: all checks passed"
