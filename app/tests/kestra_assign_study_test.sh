#!/bin/sh
# A two-parameter study with sensitivities assigned from a command file as an
# engineer does, and FORM run over its six cases: the confirmations of the
# Assign dialogs, the journal lines they wrote, and the reliability index of
# every case against its closed form mean/stdv.
# Usage: kestra_assign_study_test.sh <program> <data folder>
set -u
program=$1
data=$2
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
case $data in /*) ;; *) data=$(pwd)/$data ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-study.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/ini"
KESTRA_INI_DIR="$work/ini"
export KESTRA_INI_DIR
cd "$work" || exit 1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect_in() { grep -qF -- "$2" "$1" || fail "$3: [$2] not in $1"; }
count_of() { grep -cF -- "$2" "$1"; }

cp "$data/margin_study.jnl" commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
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
