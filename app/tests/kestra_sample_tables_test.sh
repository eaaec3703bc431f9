#!/bin/sh
# The sample tables of a Monte Carlo distribution result printed from a
# command file, checked by check_sample_tables.py against numpy's Weibull
# quantiles of the sorted simulations the program printed.
# Usage: kestra_sample_tables_test.sh <program> <python> <tests folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start sample "$1" "$3"
python=$2
tests=$data
cp "$tests/data/sample_tables.jnl" commands.jnl
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAILED: command file run: exit code $rc"
  sed -n '1,200p' run.out
  exit 1
fi
"$python" "$tests/check_sample_tables.py" run.out
