#!/bin/sh
# A model as large as a user's script makes it: N standard normal variables,
# one formula over all of them and one event g = 3 sqrt(N) - (x1 + ... + xN).
# The sum of N standard normals has standard deviation sqrt(N), so the
# reliability index is exactly 3 and the probability Phi(-3) = 1.34990E-03
# (closed form), whatever N; FORM on a linear limit state of normals gives
# both exactly. The work areas and the formula's verification must grow to
# the model. Reopened, the model holds every variable, and printing all of
# them prints each one.
# With "curved" as third argument the margin is e^3 - exp((x1 + ... + xN)
# / sqrt(N)), failing on the same event, so beta is again exactly 3: every
# other point of the limit state is further from the origin than the
# design point 3/sqrt(N) on every axis. The search then needs the
# quasi-Newton matrix, which beyond a few hundred variables is kept as its
# updates.
# Usage: kestra_large_model_test.sh <program> [<N> [curved]] (N 1000 unless given)
. "$(dirname "$0")/tools/process_test.sh"
process_test_start large-model "$1"
n=${2:-1000}
shape=${3:-linear}

# The command file, ten names to a continued line.
{
  normal_variables "$n"
  printf "create function g 'margin' formula ( \\\\\n"
  i=1
  while [ $i -le "$n" ]; do
    printf "include x%d 'x%d' " $i $i
    [ $((i % 10)) -eq 0 ] && printf "\\\\\n"
    i=$((i + 1))
  done
  if [ "$shape" = curved ]; then
    printf ") ( 'Exp(3) - Exp((x1' \\\\\n"
  else
    printf ") ( '3 * Sqrt(%d) - (x1' \\\\\n" "$n"
  fi
  i=2
  line=""
  while [ $i -le "$n" ]; do
    line="$line + x$i"
    if [ $((i % 10)) -eq 0 ] || [ $i -eq "$n" ]; then
      if [ $i -eq "$n" ]; then
        if [ "$shape" = curved ]; then line="$line) / Sqrt($n))"; else line="$line)"; fi
      fi
      printf "'%s' \\\\\n" "$line"
      line=""
    fi
    i=$((i + 1))
  done
  printf ")\n"
  printf "create variable m 'margin' function g "
  continued_names "$n" "x%d"
  printf "\n"
  echo "create event fail 'sum exceeded' single m < 0"
  echo "run probability-analysis named-event fail"
  echo "exit"
} >commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
expect_in run.out "Created function g" "formula over $n arguments"
expect_not_in run.out "Not enough space" "work areas"
expect_in run.out 'FORM  Reliability index:       3.0000' "FORM beta"
expect_in run.out 'FORM  Probability:        1.34990E-03' "FORM probability"

# Reopened: every variable is there and printed.
{
  printf "print variable ( \\\\\n"
  continued_names "$n" "x%d"
  printf ")\nexit\n"
} >print.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=print.jnl </dev/null >print.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "reopened print: exit code $rc"
expect_in print.out "Number of variables          : $(printf '%6d' $((n + 1)))" "variables reopened"
[ "$(count_of print.out 'Distribution Normal            1 Mean         0.0')" -eq "$n" ] ||
  fail "reopened print: not $n normal variables printed"
missing=$(awk -v n="$n" '
  /^ *! *load [0-9]+ *! *$/ { gsub(/[! ]|load/, ""); seen[$0] = 1 }
  END { for (i = 1; i <= n; i++) if (!(i in seen)) { print i; exit } }' print.out)
[ -z "$missing" ] || fail "reopened print: variable x$missing not printed"
if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from/,$p' "$f" | tail -40; done
  exit 1
fi
echo "a model of $n variables: all checks passed"
