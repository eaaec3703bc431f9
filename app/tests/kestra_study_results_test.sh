#!/bin/sh
# The results of a 2 x 2 parameter study printed from a command file as an
# engineer does: the summary of every case in the order (a1, b1), (a2, b1),
# (a1, b2), (a2, b2) with the reliability index of each against its closed
# form mean/stdv, then the main results and the importance factor over the
# cases as one table with the probability Phi(-beta) and its log10 (values
# from scipy.stats.norm, pasted below).
# Usage: kestra_study_results_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start study-results "$@"

run_command_file margin_study_print.jnl
# The printed summary: the study values of each case's title box and its
# reliability index, in the order of the cases printed.
sed -n '/^print result summary/,/^print result parameter-study main-result/p' run.out >summary
grep -E 'Parameter study  : Mean of m =|: Stand-Dev of m =' summary | awk -F= '{print $2}' | awk '{print $1}' |
  paste -d' ' - - >cases
printf '4.0 1.0\n6.0 1.0\n4.0 2.0\n6.0 2.0\n' >expected_cases
cmp -s cases expected_cases || fail "case order: $(tr '\n' ',' <cases)"
grep 'FORM Reliability index:' summary | awk '{print $4}' >betas
printf '4.0000\n6.0000\n2.0000\n3.0000\n' >expected_betas
cmp -s betas expected_betas || fail "betas per case: $(tr '\n' ' ' <betas)"
# The table over the cases: the study values, beta, Phi(-beta) and its log10.
# scipy.stats.norm.sf(b) for b = 4, 6, 2, 3: 3.16712e-05, 9.86588e-10,
# 2.27501e-02, 1.34990e-03; log10: -4.4993, -9.0059, -1.6430, -2.8697.
sed -n '/^print result parameter-study main-result/,/^print result parameter-study importance-factor/p' run.out >table
expect_in table 'Parameter study  :  Mean of m, Stand-Dev of m' "study line"
expect_in table 'Beta-FORM    : Reliability index (FORM)' "legend"
for row in '4.00000E+00  1.00000E+00    4.0000     3.16712E-05   -4.4993' \
  '6.00000E+00  1.00000E+00    6.0000     9.86588E-10   -9.0059' \
  '4.00000E+00  2.00000E+00    2.0000     2.27501E-02   -1.6430' \
  '6.00000E+00  2.00000E+00    3.0000     1.34990E-03   -2.8697'; do
  expect_in table "$row" "main-result row"
done
# One variable: its importance factor is 100 in every case.
sed -n '/^print result parameter-study importance-factor/,$p' run.out >importance
[ "$(grep -cE '^ +[46]\.00000E\+00  [12]\.00000E\+00 +100\.0$' importance)" -eq 4 ] ||
  fail "importance factor 100.0 in the four cases"
for line in 'PRINT RESULT SUMMARY' 'PRINT RESULT PARAMETER-STUDY MAIN-RESULT' \
  'PRINT RESULT PARAMETER-STUDY IMPORTANCE-FACTOR'; do
  expect_in m1.jnl "$line" "journal"
done

if [ $failures -ne 0 ]; then
  for f in run.out m1.jnl; do echo "== $f"; sed -n '1,400p' "$f"; done
  exit 1
fi
echo "parameter-study results printed from a command file: all checks passed"
