#!/bin/sh
# Functions created one after another in one session, as an engineer types
# them: each function has the arguments given for it and no others, function
# variables of different functions take their values from one command line
# each, also of functions of any number of arguments, and an argument name
# given twice is refused.
# Usage: kestra_functions_test.sh <program> <data folder>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start functions "$@"

# Three formula functions, then function variables of each, the later ones
# of a function other than the one chosen before.
cat >commands.jnl <<'END'
create variable u1 'load 1' distribution normal mean-std 0 1
create variable u2 'load 2' distribution normal mean-std 0 1
create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )
create function lin 'linear' formula ( include a 'first load' include b 'second load' ca 'c a' cb 'c b' k 'capacity' ) 'k - (ca * a + cb * b)'
create function one 'shift' formula ( x 'x' ) ( 'x + 1' )
print function formula ( lin )
create variable z1 'linear margin' function lin u1 u2 0.6 0.8 3
create variable z0 'margin' function g u1 u2
create variable z2 'shifted' function one z0
create variable z3 'linear again' function lin u2 u1 0.8 0.6 3
print function value lin single-point 1 2 3 4 5
change variable z2 'now linear' function lin u1 u2 1 1 5
change function g 'sum' formula ( only a 'first' b 'second' ) ( 'a + b' )
print function value g single-point 2 3
change function one 'shift by y' formula ( include y 'y' ) ( 'x + y' )
print function value one single-point 1 2
exit
END
"$program" /INTERFACE=LINE /NAME=m1 /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null >run.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "command file run: exit code $rc"
for f in g lin one; do expect_in run.out "Created function $f" "create $f"; done
# lin lists its own five arguments, the last as V5; none of g's.
expect_in run.out 'k            capacity                                           V5' "lin arguments"
expect_not_in run.out 'first                   ' "lin arguments"
expect_not_in run.out 'second                  ' "lin arguments"
expect_in run.out 'Created variable z1 as lin( u1, u2, 0.6, 0.8, 3 )' "z1"
expect_in run.out 'Created variable z0 as g( u1, u2 )' "z0"
expect_in run.out 'Created variable z2 as one( z0 )' "z2"
expect_in run.out 'Created variable z3 as lin( u2, u1, 0.8, 0.6, 3 )' "z3"
# Changed to another function, the variable takes that function's arguments
# from the line; the emptied value list is no error.
expect_in run.out 'Changed variable z2 to lin( u1, u2, 1, 1, 5 )' "change to another function"
expect_not_in run.out 'Error from PFListBoxAiToItem' "change to another function"
# Change Function opens before a function is named and changes the one
# named: g(2, 3) is now 2 + 3.
expect_in run.out 'Changed function g' "change function"
expect_in run.out 'Function:    g             5.000000000E+00' "changed function's value"
# An argument included on the change page joins the function's own: one(1, 2)
# is now 1 + 2.
expect_in run.out 'Changed function one' "change function with a new argument"
expect_in run.out 'Function:    one           3.000000000E+00' "changed function's value"
# lin(1, 2, 3, 4, 5) = 5 - (3 + 8) = -6.
expect_in run.out '-6.0' "lin value"

# Eighty functions of one argument each in one session: every one is
# created, none runs out of room.
: >many.jnl
i=1
while [ $i -le 80 ]; do
  echo "create function f$i 'number $i' formula ( x 'x' ) ( 'x * $i' )" >>many.jnl
  i=$((i + 1))
done
echo "print function formula ( f80 )" >>many.jnl
echo "exit" >>many.jnl
"$program" /INTERFACE=LINE /NAME=m2 /STATUS=NEW /COMMAND-FILE=many.jnl </dev/null >many.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "eighty functions: exit code $rc"
expect_in many.out 'Created function f80' "eighty functions"
expect_not_in many.out 'Not enough space' "eighty functions"
[ "$(grep -c '^x            x  ' many.out)" -eq 1 ] || fail "f80 arguments: not just x"

# An argument name given twice, in any case, is refused on every page, and
# nothing is stored.
refuse() {
  name=$1
  shift
  printf '%s\n' "create function g 'margin' formula ( a 'first' b 'second' ) ( 'a - b' )" "$@" exit \
    >"$name-commands.jnl"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=NEW "/COMMAND-FILE=$name-commands.jnl" </dev/null >"$name.out" 2>&1
  rc=$?
  [ $rc -lt 128 ] || fail "$name: killed by signal $((rc - 128))"
  expect_in "$name.out" 'is given more than once.' "$name"
  expect_not_in "$name.out" 'Created function k' "$name"
  printf 'print function formula ( k )\nexit\n' | "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD \
    >"$name-reopen.out" 2>&1
  expect_not_in "$name-reopen.out" '!    k     !' "$name: stored"
}
refuse formula "create function k 'twice' formula ( c 'third' C 'again' ) ( 'c * 2' )"
refuse integral "create function k 'twice' integral ( t 'upper' t 'again' ) g integrator 3 romberg 0 t 1e-10"

# Function variables of library functions that take any number of
# arguments: the values go to the free list, typed as a matrix ("only"
# replaces what the dialog last held, as its journal writes it). Two
# standard normals p, q: s = p + q + 1 > 4 and c = p + 2 + q > 5 (made by
# a change) are linear, so FORM is exact: beta = 3 / sqrt(2) = 2.1213,
# P = Phi(-2.12132) = 1.69474E-02. m = max(p, q) < -1 has P = Phi(-1)^2 =
# 0.0251715 (closed form), which Monte Carlo must reach within four of its
# standard deviations.
cat >free-commands.jnl <<'END'
create variable p 'p' distribution normal mean-std 0 1
create variable q 'q' distribution normal mean-std 0 1
create variable m 'larger' function maximum ( include p q )
create variable n 'larger too' function maximum ( include q p )
create variable s 'sum' function sum ( only p q 1 )
create variable c 'changed' function maximum ( only p q )
change variable c 'changed' function sum ( only p 2 q )
create event es 'sum exceeded' single s > 4
create event ec 'changed sum exceeded' single c > 5
create event em 'both below' single m < -1
run probability-analysis named-event es
run probability-analysis named-event ec
define analysis-option seeds specify 11 22 33
define probability-simulation monte-carlo simulations 40000
select analysis-method probability-analysis monte-carlo-simulation central-normal
run probability-analysis named-event em
exit
END
"$program" /INTERFACE=LINE /NAME=free /STATUS=NEW /COMMAND-FILE=free-commands.jnl </dev/null >free.out 2>&1
[ $? -eq 0 ] || fail "free argument lists: exit code"
expect_not_in free.out 'No arguments exist' "free argument lists"
expect_in free.out 'Created variable m as Maximum( p, q )' "maximum"
expect_in free.out 'Created variable n as Maximum( q, p )' "a second free list starts empty"
expect_in free.out 'Created variable s as Sum( p, q, 1 )' "sum"
expect_in free.out 'Changed variable c to Sum( p, 2, q )' "changed to a sum"
[ "$(count_of free.out 'FORM  Reliability index:       2.1213')" -eq 2 ] || fail "sums: FORM beta"
[ "$(count_of free.out 'FORM  Probability:        1.69474E-02')" -eq 2 ] || fail "sums: FORM probability"
estimate=$(grep -F 'Estimated probability:' free.out | tail -1 | awk '{print $NF}')
deviation=$(grep -F 'Standard dev. of Probability:' free.out | tail -1 | awk '{print $NF}')
awk -v p="$estimate" -v s="$deviation" 'BEGIN { d = p - 0.0251715; if (d < 0) d = -d; exit !(s > 0 && d <= 4 * s) }' ||
  fail "maximum: Monte Carlo $estimate (standard deviation $deviation) against 0.0251715"

# A response surface of p(x, a) = a x^2 with a = 3, expanded about x = 10
# with a quadratic term (the line "10,x,q,1": point, surface argument,
# method, step): 3 x^2 = 300 + 60 (x - 10) + 3 (x - 10)^2 exactly, so the
# printed coefficients are 300, 60 and 3 and its value at the mean 10 of y
# is 300.
cat >rs-commands.jnl <<'END'
create function p 'parabola' formula ( x 'abscissa' a 'scale' ) ( 'a*x**2' )
create function rs 'surface of p' response-surface ( x 'abscissa' ) p '10,x,q,1' 3
create variable y 'length' distribution normal mean-std 10 2
create variable q 'approximated' function rs y
run deterministic-analysis variable q mean-value
print function response ( rs )
print function gradient rs single-point check 12
exit
END
"$program" /INTERFACE=LINE /NAME=surface /STATUS=NEW /COMMAND-FILE=rs-commands.jnl </dev/null >surface.out 2>&1
[ $? -eq 0 ] || fail "response surface: exit code"
expect_in surface.out 'Created function rs' "response surface created"
expect_in surface.out 'Value of q: 300.0' "response surface at the mean"
for row in 'a               3.000E+02' 'b(1)            6.000E+01' 'c(1,1)          3.000E+00'; do
  expect_in surface.out "$row" "response surface coefficient"
done
# Its gradient at x = 12 from the surface's own derivative, 60 + 6 (12 - 10)
# = 72, beside the forward difference with the default relative increment
# 1E-3: (3 * 2.012^2 - 3 * 2^2) / 0.012 + 60 = 72.036.
gradient=$(grep -F 'Gradient:' surface.out | tail -1)
relative "$(echo "$gradient" | awk '{print $(NF - 1)}')" 72 1e-9 "response surface: its gradient"
relative "$(echo "$gradient" | awk '{print $NF}')" 72.036 1e-7 "response surface: the forward difference"

# A formula that calls library functions, divides and raises to a power:
# one row per operation in the order computed, each library function by its
# name; the constant 2 shown as its value, the results numbered without it
# (positions 4 .. 8 less the one constant). Its value at (4, 2) is
# sqrt(4) / 2**2 - exp(2) = 0.5 - 7.389056099 = -6.889056099.
cat >calls-commands.jnl <<'END'
create function h 'calls' formula ( a 'first' b 'second' ) ( 'sqrt(a) / b ** 2 - exp(b)' )
set print destination file
set print name formula
print function formula ( h )
set print destination screen
print function value h single-point 4 2
exit
END
"$program" /INTERFACE=LINE /NAME=calls /STATUS=NEW /COMMAND-FILE=calls-commands.jnl </dev/null >calls.out 2>&1
[ $? -eq 0 ] || fail "formula with calls: exit code"
list=$(ls formula.* 2>/dev/null | head -1)
if [ -z "$list" ]; then
  fail "formula with calls: no print file"
else
  cut -c2- "$list" | sed 's/ *$//' >calls-report.out
  for row in 'Sqrt         V1                                                 V3' \
    '**           V2 2.0                                             V4' \
    '/            V3 V4                                              V5' \
    'Exp          V2                                                 V6' \
    '-            V5 V6                                              V7' \
    'Formula:     sqrt(a)/b**2-exp(b)'; do
    expect_once calls-report.out "$row" "formula with calls"
  done
fi
relative "$(last_field calls.out 'Function:    h ' 1)" -6.889056099 1e-9 "formula with calls: its value"

# A function changed to another number of arguments, or a name given to a
# new function after the old one was renamed: a function variable created
# next takes the function as it is now, without a count refused by the old
# one's (a name remembered from the last variable must not outlive a change).
cat >changed.jnl <<'END'
create variable x1 'x1' distribution normal mean-std 0 1
create variable x2 'x2' distribution normal mean-std 0 1
create variable x3 'x3' distribution normal mean-std 0 1
create function g 'sum' formula ( include a 'first' b 'second' ) 'a + b'
create variable v1 'v1' function g x1 x2
change function g 'sum of three' formula ( only a 'first' b 'second' c 'third' ) ( 'a + b + c' )
create variable v2 'v2' function g x1 x2 x3
create function h 'twice' formula ( include p 'p' ) 'p * 2'
create variable w1 'w1' function h x1
rename function h hh
create function h 'product' formula ( include p 'p' q 'q' ) 'p * q'
create variable w2 'w2' function h x1 x2
print variable ( v2 w2 )
exit
END
"$program" /INTERFACE=LINE /NAME=m5 /STATUS=NEW /COMMAND-FILE=changed.jnl </dev/null >changed.out 2>&1
[ $? -eq 0 ] || fail "changed functions: exit code"
expect_not_in changed.out 'Illegal number of arguments' "changed functions"
expect_in changed.out 'Created variable v2 as g( x1, x2, x3 )' "changed function's variable"
expect_in changed.out 'Created variable w2 as h( x1, x2 )' "new function under a renamed one's name"
# The variables' parameters carry the argument names of the functions now.
expect_in changed.out '                                 c            x3' "changed function's third argument"
expect_in changed.out '                                 q            x2' "new function's second argument"

if [ $failures -ne 0 ]; then
  for f in *.out; do echo "== $f"; sed -n '/Reading from/,$p' "$f"; done
  exit 1
fi
echo "functions from command files: all checks passed"
