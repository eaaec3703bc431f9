#!/bin/sh
# Builds models from command files as an engineer does, runs the analyses
# through the program and compares every printed result report with its
# golden file (made by make_golden.py from the report rules and closed forms).
# Usage: kestra_reports_test.sh <program> <python3> <test folder>
set -u
program=$1
python=$2
here=$3
case $program in /*) ;; *) program=$(pwd)/$program ;; esac
case $here in /*) ;; *) here=$(pwd)/$here ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kestra-reports.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/ini"
KESTRA_INI_DIR="$work/ini"
export KESTRA_INI_DIR
cd "$work" || exit 1
failures=0

for model in form_system distribution distribution2 sensitivity simulation union14; do
  # The model's own journal takes the model's name; the command file another.
  cp "$here/data/$model.jnl" "commands-$model.jnl"
  "$program" /INTERFACE=LINE /NAME="$model" /STATUS=NEW /COMMAND-FILE="commands-$model.jnl" </dev/null >"$model.out" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "FAILED: $model: exit code $rc"
    failures=$((failures + 1))
  fi
  if ! "$python" "$here/compare_reports.py" "$model.out" "commands-$model.jnl" "$here/golden" "$here/data/$model.manifest"; then
    failures=$((failures + 1))
  fi
done

# The same reports on the semicolon-separated print device: every record of
# reports.csv has the field count of its table (Python's csv module).
cp "$here/data/csv.jnl" commands-csv.jnl
"$program" /INTERFACE=LINE /NAME=csv /STATUS=NEW /COMMAND-FILE=commands-csv.jnl </dev/null >csv.out 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  echo "FAILED: csv: exit code $rc"
  failures=$((failures + 1))
fi
if ! "$python" "$here/check_csv_rows.py" reports.csv 150; then
  failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; cat "$f"; done
  exit 1
fi
echo "result reports: all match their golden files"
