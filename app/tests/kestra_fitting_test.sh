#!/bin/sh
# Distributions fitted by maximum likelihood from a command file, as an
# engineer defines them: an Inverse Gaussian, a POD and a Gen-Pareto
# variable with their lower bound given as 0, the other parameters fitted to
# weighted observations. The printed parameters are checked against SciPy
# (distributions/fitting/tests/tools/gen_inverse_gaussian_ml_references.py
# and gen_pareto_pod_ml_references.py: invgauss, fisk and genpareto fitted
# with floc=0 and polished by Nelder-Mead) to 1e-6 relative; the model,
# reopened in a new process, still holds them.
# Usage: kestra_fitting_test.sh <program> [data folder, not read]
. "$(dirname "$0")/tools/process_test.sh"
process_test_start fitting "$@"

# One variable per run: the list of a dialog keeps the points included
# before, so that a second fit in the same run would see both lists.
cat >ig.jnl <<'END'
create variable ig 'fitted inverse gaussian' fitted-distribution inv-gauss ksi-lamb-low fit fit 0 observation weighted ( include 0.62 1 0.81 2 0.95 3 1.1 2 1.3 2 1.55 1 1.9 1 2.4 1 3.3 1 )
END
cat >pd.jnl <<'END'
create variable pd 'fitted pod' fitted-distribution pod-distrib med-beta-low fit fit 0 observation weighted ( include 0.7 1 1.1 2 1.4 2 1.6 3 1.9 2 2.2 2 2.6 1 3.4 1 4.1 1 6.3 1 )
END
cat >gp.jnl <<'END'
create variable gp 'fitted gen-pareto' fitted-distribution gen-pareto sig-ksip-low fit fit 0 observation weighted ( include 0.35 3 0.5 2 0.8 2 1.1 2 1.5 1 2.1 1 2.9 1 4.2 1 6.8 1 )
END
printf 'print variable ig\nprint variable pd\nprint variable gp\n' >print.jnl
status=NEW
: >run.out
for v in ig pd gp; do
  "$program" /INTERFACE=LINE /NAME=model /STATUS=$status /COMMAND-FILE=$v.jnl </dev/null >>run.out 2>&1 ||
    fail "the run of $v ended with code $?"
  status=OLD
done
"$program" /INTERFACE=LINE /NAME=model /STATUS=OLD /COMMAND-FILE=print.jnl </dev/null >print.out 2>&1 ||
  fail "the reopening ended with code $?"

# The value printed on the line of parameter NAME of the reopened model.
value() { grep -E "^(Distribution +[A-Za-z-]+ +1 +| +)$1 .* (Off|On)$" print.out | sed -n 1p | awk '{print $(NF-1)}'; }
check() {
  got=$(value "$1")
  if [ -z "$got" ]; then
    fail "$1: not printed"
    return
  fi
  awk -v g="$got" -v r="$2" 'BEGIN { d = g - r; if (d < 0) d = -d; exit !(d <= 1e-6 * (r < 0 ? -r : r)) }' ||
    fail "$1: $got, reference $2"
}
check Ksi 1.36
check Lambda 6.382105235711445
check Median 1.8343092691046716
check Beta 3.444767068201857
check Sigma 1.5255000268740382
check KsiP 0.0862434654632962
for v in ig pd gp; do
  grep -q "Created variable $v as" run.out || fail "variable $v was not created"
done

if [ $failures -ne 0 ]; then
  sed -n '/^Reading from file/,$p' run.out print.out | grep -v '^ *$'
  exit 1
fi
echo "maximum-likelihood fits: all checks passed"
