#!/bin/sh
# Least-squares fits on cumulative probabilities from command files, as an
# engineer makes them: one fitted variable per law of the table
# least_squares_fits.txt, on SciPy's exact fractiles of a known law, must
# come back as that law; a given lower bound above the lowest value is
# refused with its message and no variable; reopened, the model holds the
# fitted parameters.
# Usage: kestra_least_squares_fits_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start least-squares "$@"

# One run per fitted variable: the first creates the model, the others
# reopen it.
status=NEW
while IFS='|' read -r name dist inseq words expected points; do
  case $name in %* | '') continue ;; esac
  lower=$(echo "$dist" | tr 'A-Z' 'a-z')
  printf "create variable %s '%s by least squares' fitted-distribution %s %s %s cumulative unweighted ( %s )\nexit\n" \
    "$name" "$dist" "$lower" "$(echo "$inseq" | tr 'A-Z' 'a-z')" "$words" "$points" >"fit_$name.jnl"
  "$program" /INTERFACE=LINE /NAME=m1 /STATUS=$status /COMMAND-FILE="fit_$name.jnl" </dev/null >"fit_$name.out" 2>&1
  rc=$?
  [ $rc -eq 0 ] || fail "$dist: exit code $rc"
  expect_in "fit_$name.out" "Created variable $name as $dist( $inseq: $expected )" "$dist fitted to its own fractiles"
  status=OLD
done <"$data/least_squares_fits.txt"

# Reopened: the Weibull variable as stored, Alpha 2 and Beta 1.5 to the
# print's digits (a value that is 2 to the last digit prints as 2.0).
printf 'print variable w\nexit\n' >reopened.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=reopened.jnl </dev/null >reopened.out 2>&1
expect_in reopened.out 'Distribution Weibull           1 Alpha        2.0 ' "stored Alpha"
expect_in reopened.out 'Beta         1.5 ' "stored Beta"

# A given lower bound of 1.5 passes the set-up (it lies below the mean of the
# values) but not the fit: the lowest value 1 is not above it.
cat >refused.jnl <<'END'
create variable bad 'bound above the lowest value' fitted-distribution weibull alp-beta-low fit fit 1.5 cumulative unweighted ( 1 0.2 2 0.5 3 0.8 )
exit
END
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=OLD /COMMAND-FILE=refused.jnl </dev/null >refused.out 2>&1
expect_in refused.out 'Cannot fit since a fractile: 1.0 is less or equal lower bound: 1.5' "refusal"
expect_not_in refused.out 'Created variable bad' "refused variable"

# Fits one after the other in one run start each from its own points: the
# dialog keeps its items between openings, and a second fit must not see the
# first one's rows. Normal maximum likelihood on 1 2 3 and on 10 20 30 40
# gives the sample means and the standard deviations sqrt(2/3) and sqrt(125).
cat >two.jnl <<'END'
create variable w1 'first' fitted-distribution weibull alp-beta-low fit fit 0 cumulative unweighted ( 1 0.2 2 0.5 3 0.8 )
create variable w2 'second' fitted-distribution weibull alp-beta-low fit fit 0 cumulative unweighted ( 1.5 0.2 2.5 0.5 3.5 0.8 )
create variable n1 'third' fitted-distribution normal mean-std fit fit observation unweighted ( include 1 2 3 )
create variable n2 'fourth' fitted-distribution normal mean-std fit fit observation unweighted ( include 10 20 30 40 )
exit
END
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=two.jnl </dev/null >two.out 2>&1
[ $? -eq 0 ] || fail "fits in one run: exit code"
expect_in two.out 'Created variable w2 as Weibull' "second cumulative fit"
expect_in two.out 'Created variable n1 as Normal( Mean-StD: 2.0, 0.8165 )' "first observation fit"
expect_in two.out 'Created variable n2 as Normal( Mean-StD: 25.0, 11.18 )' "second observation fit"

[ $failures -eq 0 ] || exit 1
echo "kestra_least_squares_fits: all checks passed"
