#!/bin/sh
# The sample tables of a Monte Carlo distribution result printed from a
# command file, checked by check_sample_tables.py against numpy's Weibull
# quantiles of the sorted simulations the program printed.
# Usage: kestra_sample_tables_test.sh <program> <python> <tests folder>
set -u
program=$1
python=$2
tests=$3
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
case $tests in /*) ;; *) tests=$(pwd)/$tests ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-sample.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/ini"
KESTRA_INI_DIR="$work/ini"
export KESTRA_INI_DIR
cd "$work" || exit 1
cp "$tests/data/sample_tables.jnl" commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAILED: command file run: exit code $rc"
  sed -n '1,200p' run.out
  exit 1
fi
"$python" "$tests/check_sample_tables.py" run.out
