#!/bin/sh
# A model of 3 003 variables listed by name: exact names (one that also
# starts a thousand others, one in other capitals), unique abbreviations (one
# through the hyphen of a name), then an ambiguous abbreviation and a name
# that matches nothing, which the list goes on without and the run reports
# by its exit code. The printed variables are read back from the Print
# file's boxes and means; the model reopens with every variable.
# Usage: kestra_long_name_lists_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start long_name_lists "$@"

# Variable xi has mean i; the three named ones 5000, 6000 and 7000.
i=1
while [ $i -le 3000 ]; do
  echo "create variable x$i 'variable $i' distribution normal mean-std $i 1"
  i=$((i + 1))
done >commands.jnl
cat >>commands.jnl <<'EOF'
create variable resistance 'r' distribution normal mean-std 5000 1
create variable load-effect 'e' distribution normal mean-std 6000 1
create variable load-case 'c' distribution normal mean-std 7000 1
exit
EOF
"$program" /INTERFACE=LINE /NAME=big /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >build.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "build: exit code $rc"
expect_in build.out 'Created variable load-case as Normal( Mean-StD: 7000, 1 )' "last variable created"

printf 'exit\n' | "$program" /INTERFACE=LINE /NAME=big /STATUS=OLD >reopen.out 2>&1
expect_in reopen.out "Number of variables          :$(printf '%7d' 3003)" "reopened with every variable"

# list <name> <code> <names...>: prints the variables named into the Print
# file <name>.LIS; exit code 0 or 1 wanted. The printed names and means, one
# pair a line, in <name>.printed.
list() {
  name=$1 code=$2
  shift 2
  {
    echo "set print destination file"
    echo "set print name $name"
    echo "print variable ( $* )"
    echo "exit"
  } >"$name.jnl"
  "$program" /INTERFACE=LINE /NAME=big /STATUS=OLD "/COMMAND-FILE=$name.jnl" </dev/null >"$name.out" 2>&1
  rc=$?
  [ $rc -lt 128 ] || fail "$name: killed by signal $((rc - 128))"
  [ $rc -eq "$code" ] || fail "$name: exit code $rc, $code wanted"
  file=$(ls "$name".* 2>/dev/null | grep -v -e '\.jnl$' -e '\.out$' | head -1)
  if [ -z "$file" ]; then
    fail "$name: no print file"
    return
  fi
  # The box's name line follows the one under "Variable"; the mean is the
  # first Mean row after it.
  cut -c2- "$file" | awk '
    /^ *! *Variable *! *$/ { box = 2; next }
    box == 2 && /^ *\+-/ { box = 1; next }
    box == 1 { gsub(/[! ]/, ""); variable = $0; box = 0; next }
    variable != "" {
      for (k = 1; k < NF; k++)
        if ($k == "Mean") { print variable, $(k + 1); variable = ""; break }
    }' >"$name.printed"
}

list exact 0 x1 X2999 x3000 x10 resistance load-case
printf '%s\n' 'load-case 7000.0' 'resistance 5000.0' 'x1 1.0' 'x10 10.0' 'x2999 2999.0' 'x3000 3000.0' \
  >exact.wanted
LC_ALL=C sort exact.printed | diff exact.wanted - >exact.diff || fail "exact names: see exact.diff"

list abbreviated 0 res lo-e Load-C x299
printf '%s\n' 'load-case 7000.0' 'load-effect 6000.0' 'resistance 5000.0' 'x299 299.0' >abbreviated.wanted
LC_ALL=C sort abbreviated.printed | diff abbreviated.wanted - >abbreviated.diff ||
  fail "abbreviated names: see abbreviated.diff"

list refused 1 x7 lo zz x2
expect_in refused.out 'Ambiguous input: lo' "ambiguous abbreviation"
expect_in refused.out 'Cannot match: zz' "no match"
printf '%s\n' 'x2 2.0' 'x7 7.0' >refused.wanted
LC_ALL=C sort refused.printed | diff refused.wanted - >refused.diff || fail "the list after refusals: see refused.diff"

if [ $failures -ne 0 ]; then
  for f in exact.out abbreviated.out refused.out; do echo "== $f"; sed -n '/^Reading from file/,$p' "$f" | tail -20; done
  exit 1
fi
echo "long name lists: all checks passed"
