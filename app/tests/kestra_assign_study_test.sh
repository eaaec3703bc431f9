#!/bin/sh
# A two-parameter study with sensitivities assigned from a command file as an
# engineer does, and FORM run over its six cases: the confirmations of the
# Assign dialogs, the journal lines they wrote, and the reliability index of
# every case against its closed form mean/stdv.
# Usage: kestra_assign_study_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start study "$@"

run_command_file margin_study.jnl
expect_in run.out 'Defined parameter study for the Mean of m using the values 4.0 5.0 6.0' "first study"
expect_in run.out 'Defined parameter study for the Stand-Dev of m using the values 1.0 2.0' "second study"
expect_in run.out 'Assigned sensitivity calculation to the Mean of m' "sensitivity to the mean"
expect_in run.out 'Assigned sensitivity calculation to the Stand-Dev of m' "sensitivity to the stdv"
[ "$(count_of run.out 'Parameter study: Mean of m =')" -eq 6 ] || fail "six study cases"
[ "$(count_of run.out 'Calculating 2 parametric sensitivity values')" -eq 6 ] || fail "two sensitivities per case"
# beta = mean/stdv for the cases in the order of the study, the first
# parameter fastest: (4,1) (5,1) (6,1) (4,2) (5,2) (6,2).
grep 'FORM  Reliability index:' run.out | awk '{print $4}' >betas
printf '4.0000\n5.0000\n6.0000\n2.0000\n2.5000\n3.0000\n' >expected
cmp -s betas expected || fail "betas per case: $(tr '\n' ' ' <betas)"
for line in 'DEFINE TWO-PARAMETER-STUDY' 'ASSIGN SENSITIVITY-CALCULATION VARIABLE'; do
  expect_in m1.jnl "$line" "journal"
done

if [ $failures -ne 0 ]; then
  for f in run.out m1.jnl; do echo "== $f"; sed -n '1,200p' "$f"; done
  exit 1
fi
echo "parameter study with sensitivities from a command file: all checks passed"
