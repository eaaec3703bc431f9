#!/bin/sh
# Directional simulation at its default search on limit states that a
# direction crosses more than once (data/directional_search.jnl): each
# estimate, at three sets of seeds, lies within four of its printed standard
# deviations of the exact probability (directional_search_references.py,
# SciPy). The Risky and Fast search says that it cannot see crossings in
# pairs.
# Usage: kestra_directional_search_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start directional-search "$@"
run_command_file directional_search.jnl
cp m1.mod base.mod

# last_value <file> <pattern>: the last field of the last line matching.
last_value() { grep -E -- "$2" "$1" | tail -1 | awk '{print $NF}'; }
# within <name> <reference>: the run's estimate lies within four printed
# standard deviations of the reference.
within() {
  p=$(last_value "$1.out" 'Estimated Probability:')
  sd=$(last_value "$1.out" 'Standard dev. of Probability:')
  awk -v v="$p" -v s="$sd" -v r="$2" 'BEGIN {
    d = v - r; if (d < 0) d = -d
    exit !(v != "" && s > 0 && d <= 4 * s)
  }' || fail "$1: [$p] not within 4 x $sd of $2"
}

# Output of directional_search_references.py.
multi=5.600144283e-01

for seeds in "11 22 33" "1 2 3" "101 202 303"; do
  name=multi-$(echo "$seeds" | tr ' ' '-')
  run_on_copy "$name" "% end" "define analysis-option seeds specify $seeds" \
    "run probability-analysis named-event multi"
  [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
  within "$name" "$multi"
done

run_on_copy risky "% end" "define analysis-option seeds specify 11 22 33" \
  "define probability-simulation directional search risky-and-fast" "run probability-analysis named-event multi"
expect_in risky.out "The Risky and Fast search looks at each direction only at the search" "risky search"
expect_not_in multi-11-22-33.out "The Risky and Fast search" "default search"

[ "$failures" -eq 0 ] || exit 1
echo "directional search: every estimate within four standard deviations"
