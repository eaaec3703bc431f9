#!/bin/sh
# Parameter sensitivities of the reliability index at the default settings
# (data/parameter_sensitivity.jnl): the means, standard deviations and a
# lower bound of lognormals, the mean and standard deviation of a Gumbel and
# a fixed factor k in k R - S, each measure (0.1 p dbeta/dp, five digits)
# against the closed form's central differences
# (parameter_sensitivity_references.py) to half a unit of its last digit.
# A gradient differenced in the standard normal space left them 1e-4 low.
# Usage: kestra_parameter_sensitivity_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start parameter-sensitivity "$@"
run_command_file parameter_sensitivity.jnl
# The measures of the index's tables, in the order printed.
awk '/result for Beta/ { on = 1; next } /Parametric sensitivity result for/ { on = 0 }
     on && /E[-+][0-9][0-9] +-?[0-9]+\.[0-9]+$/ { print $NF }' run.out >measures.txt
i=0
for reference in 0.40333297 0.53983449 -0.13650153 -0.19577258 -0.20756039 \
  0.80840931 -0.27209079 0.01025459 -0.21203351 -0.16962681; do
  i=$((i + 1))
  value=$(sed -n "${i}p" measures.txt)
  awk -v v="$value" -v r="$reference" 'BEGIN { d = v - r; if (d < 0) d = -d; exit !(v != "" && d <= 6e-6) }' ||
    fail "measure $i: [$value] not within 6e-6 of $reference"
done
[ "$(wc -l <measures.txt)" -eq 10 ] || fail "$(wc -l <measures.txt) measures printed, not 10"
if [ $failures -ne 0 ]; then
  show_runs run.out
  exit 1
fi
echo "Parameter sensitivities at the default settings against closed forms: all checks passed"
