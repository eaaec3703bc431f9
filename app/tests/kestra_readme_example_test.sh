#!/bin/sh
# The README's complete command-file example, taken from the README as a user
# copies it, run as its text says: FORM's reliability index 50/sqrt(500) =
# 2.2360680 and probability Phi(-2.2360680) = 1.267366E-02 (closed forms),
# exit code 0, and the semicolon-separated file it writes holds the result
# summary's labels whole.
# Usage: kestra_readme_example_test.sh <program> <README.md>
. "$(dirname "$0")/tools/process_test.sh"
readme=$2
case $readme in /*) ;; *) readme=$(pwd)/$readme ;; esac
process_test_start readme_example "$1"

# The indented block after the line that names beam.cmd, up to the first
# line that is neither indented nor blank.
awk '/A complete example, `beam.cmd`/ { named = 1; next }
     named && /^    / { on = 1; print substr($0, 5); next }
     named && on && !/^$/ { exit }' "$readme" >beam.cmd
[ -s beam.cmd ] || { echo "FAILED: no beam.cmd example in $readme"; exit 1; }
"$program" /INTERFACE=LINE /NAME=beam /STATUS=NEW /COMMAND-FILE=beam.cmd </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
expect_in run.out "FORM  Reliability index:       2.2361" "reliability index"
expect_in run.out "FORM  Probability:        1.26737E-02" "probability"
if [ -f beam.csv ]; then
  expect_in beam.csv "Calculated parameters" "CSV labels"
  expect_in beam.csv "2.2361" "CSV reliability index"
else
  fail "no beam.csv"
fi
[ "$failures" -eq 0 ] || { cat run.out; exit 1; }
echo "readme example: all cases passed"
