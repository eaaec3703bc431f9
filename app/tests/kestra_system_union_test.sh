#!/bin/sh
# Unions of linear events from a command file (data/system_union.jnl), each
# analysed by a process of its own: two
# events at six correlations and a series system of six events, the printed
# FORM probabilities against system_union_references.py (SciPy, mpmath
# quadrature) to the 1e-5 relative of the multinormal integration and the
# rounding of the six printed digits. The union is one minus a nearly
# certain intersection, so this holds only when the intersection's
# complement is integrated to that accuracy.
# Usage: kestra_system_union_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start system-union "$@"
# within <name> <reference> <commands>: the union "series" that the commands
# create on the variables of the data file, analysed in a process of its own
# (a fresh folder and model, holding no other event), its printed FORM
# probability within 1e-5 relative plus half a unit of the last printed
# digit of the reference.
within() {
  mkdir "$1" && cd "$1" || exit 1
  { cat "$data/system_union.jnl"; printf '%s\n' "$3"; echo "run probability-analysis named-event series"; echo "print result all"; } >commands.jnl
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$1: exit code $rc"
  grep -q '^Closing input file: commands.jnl' run.out || fail "$1: the command file did not run to its end"
  value=$(grep -F 'FORM  Probability:' run.out | awk '{print $NF}')
  awk -v v="$value" -v r="$2" 'BEGIN {
    d = v - r; if (d < 0) d = -d
    exit !(v != "" && d <= 1.5e-5 * r)
  }' || fail "$1: [$value] not within 1.5e-5 relative of $2"
  # The stored result, printed as a report, holds the same probability.
  expect_in run.out "Probability of   : series" "$1: report"
  expect_in run.out "FORM Probability:                $value" "$1: reported probability"
  cd "$work" || exit 1
}

# The margins of two members with beta 3 and 3.5 whose normals' scalar
# product is rho, and their union.
two() {
  printf '%s\n' "create variable y1 'margin 1' function lin u1 u2 1 0 3" \
    "create variable y2 'margin 2' function lin u1 u2 $1 $2 3.5" \
    "create event e1 'member 1 fails' single y1 < 0" "create event e2 'member 2 fails' single y2 < 0" \
    "create event series 'two members' union ( e1 e2 )"
}
six=""
for j in 1 2 3 4 5 6; do
  set -- 0 "0.3 0.9539392014169457 2.5" "0.4 0.916515138991168 2.7" "0.5 0.8660254037844386 2.9" "0.6 0.8 3.1" \
    "0.7 0.714142842854285 3.3" "0.8 0.6 3.5"
  shift "$j"
  six="$six
create variable z$j 'margin $j' function lin u0 u$j $1
create event e$j 'member $j fails' single z$j < 0"
done
six="$six
create event series 'six members' union ( e1 e2 e3 e4 e5 e6 )"

# Output of system_union_references.py.
within rho0 1.582213085e-03 "$(two 0 1)"
within rho05 1.559434311e-03 "$(two 0.5 0.8660254037844386)"
within rho-05 1.582527108e-03 "$(two -0.5 0.8660254037844386)"
within rho03 1.576701493e-03 "$(two 0.3 0.9539392014169457)"
within rho07 1.511812813e-03 "$(two 0.7 0.714142842854285)"
within rho09 1.400983231e-03 "$(two 0.9 0.4358898943540673)"
within six 1.290054578e-02 "$six"

if [ $failures -ne 0 ]; then
  for f in */run.out; do echo "== $f"; sed -n '/^run probability/,$p' "$f"; done
  exit 1
fi
echo "unions of linear events from a command file: all checks passed"
