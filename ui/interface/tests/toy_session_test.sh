#!/bin/sh
# Runs the toy program as a user does: a session typed on standard input,
# its journal replayed as a command file, command files opening each other,
# a refused command, child mode, a shell escape and file names that must not
# run anything. Usage: toy_session_test.sh <kestra-ui-toy>
set -u
toy="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/toy-session.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect_in() { grep -qF -- "$2" "$1" || fail "$3: [$2] not in $1"; }
expect_not_in() { ! grep -qF -- "$2" "$1" || fail "$3: [$2] in $1"; }

# 1. A typed session: the journal holds the header, each completed command
#    in full words, and the trailer; a refused accept is not journaled, and
#    the run ends with exit code 1 because of it.
printf 'cre ev e1 2.5\ncreate variable v\ncre ?\n..\n%% a note\ncreate event e2 :\n' |
  "$toy" /INTERFACE=LINE /NAME=s1 /STATUS=NEW >typed.out 2>typed.err
rc=$?
[ $rc -eq 1 ] || fail "typed session exit code $rc"
for line in '%% Opened   : ' '%% Program  : TOY  1.0  14-DEC-2026' 'CREATE EVENT e1 2.5' '% a note' \
  'CREATE EVENT e2 1.0' '%% Closed   : '; do
  expect_in s1.jnl "$line" "typed journal"
done
expect_not_in s1.jnl 'VARIABLE' "typed journal"
expect_in typed.out 'Action text: Cre+Eve+Acc' "typed output"
expect_in typed.out 'EVENT      VARIABLE' "listing"
expect_in typed.err 'END OF INPUT  --  FORCED EXIT OF PROGRAM' "end of input"
[ "$(grep -c '^CREATE' s1.jnl)" -eq 2 ] || fail "typed journal: two commands expected"
awk 'length($0) > 79 { bad = 1 } END { exit bad }' s1.jnl || fail "a journal line longer than 79 characters"

# 2. The journal replayed as a command file calls the same callbacks with the
#    same values and writes the same journal body.
"$toy" /INTERFACE=LINE /NAME=s2 /STATUS=NEW /COMMAND-FILE=s1.jnl </dev/null >replay.out 2>replay.err
rc=$?
[ $rc -eq 0 ] || fail "replay exit code $rc"
# (The typed output has the prompts before the callbacks' lines.)
sed -n 's/.*\(Action text: \)/\1/p' typed.out | grep -v 'Cre+Var' >typed.calls
sed -n 's/.*\(Action text: \)/\1/p' replay.out >replay.calls
[ -s typed.calls ] || fail 'typed session: no callback lines'
cmp -s typed.calls replay.calls || fail "replay: callback sequence differs"
grep -v '^%% \(Opened\|Closed\)' s1.jnl >s1.body
grep -v '^%% \(Opened\|Closed\)' s2.jnl >s2.body
cmp -s s1.body s2.body || { fail "replay: journal body differs"; diff s1.body s2.body; }
expect_in replay.out 'Reading from file: s1.jnl' "replay"

# 3. Command files: a line count, continuing with "@", "@?", "@..", and a
#    file that opens the file that opened it.
printf 'create event f1 1\ncreate event f2 2\ncreate event f3 3\n' >three.jnl
printf '@three 2\n@?\n@\n' | "$toy" /INTERFACE=LINE /NAME=s3 /STATUS=NEW >files.out 2>&1
for name in f1 f2 f3; do expect_in s3.jnl "CREATE EVENT $name" "line count"; done
expect_in files.out 'Reading command input from three.jnl at line 3' "@?"
printf '@b\n' >a.jnl
printf '@a\ncreate event never 1\n' >b.jnl
printf '@a\n@?\n@..\n@..\n@..\n' | "$toy" /INTERFACE=LINE /NAME=s4 /STATUS=NEW >rec.out 2>&1
expect_in rec.out 'a.jnl  is already in use as an input file' "recursion"
expect_in rec.out 'Closing input file: b.jnl' "@.."
expect_in rec.out 'Cannot close a command input file. No file is open.' "@.. without a file"
expect_not_in s4.jnl 'never' "recursion"

# 4. A refused command ends the program with the banner and a non-zero code.
printf 'create event e1 2.5\ncreate nonsense\ncreate event e9 9\n' |
  "$toy" /INTERFACE=LINE /NAME=s5 /STATUS=NEW >refused.out 2>refused.err
rc=$?
[ $rc -ne 0 ] || fail "a refused command must end with a non-zero code"
expect_in refused.err 'INPUT FILE ERROR -- FORCED EXIT OF PROGRAM' "refused"
expect_not_in s5.jnl 'e9' "refused"

# 5. A line longer than 999 characters is refused whole, never split.
long=$(printf 'create event e1 %01000d' 1)
printf '%s\ncreate event ok 1\n' "$long" | "$toy" /INTERFACE=LINE /NAME=s6 /STATUS=NEW >long.out 2>long.err
expect_in long.err 'Input line longer than 999 characters refused.' "long line"
expect_in s6.jnl 'CREATE EVENT ok 1' "after a long line"
[ "$(grep -c '^CREATE' s6.jnl)" -eq 1 ] || fail "long line: only the short command is journaled"

# 6. "!" runs the rest of the line through /bin/sh -c; a file name with shell
#    characters given to "@" or /COMMAND-FILE= runs nothing and is opened.
printf '!touch made-by-shell\n' | "$toy" /INTERFACE=LINE /NAME=s7 /STATUS=NEW >shell.out 2>shell.err
[ -f made-by-shell ] || fail "! did not run the command"
odd='x !touch pwned; #$%.jnl'
printf 'create event odd 7\n' >"$odd"
printf "@'%s'\n" "$odd" | "$toy" /INTERFACE=LINE /NAME=s8 /STATUS=NEW >odd.out 2>odd.err
expect_in s8.jnl 'CREATE EVENT odd 7' "odd file name with @"
# (A value with blanks is quoted on the program's command line.)
"$toy" /INTERFACE=LINE /NAME=s9 /STATUS=NEW "/COMMAND-FILE=\"$odd\"" </dev/null >odd2.out 2>odd2.err
expect_in s9.jnl 'CREATE EVENT odd 7' "odd file name with COMMAND-FILE"
[ ! -e pwned ] || fail "a file name ran a command"

# 7. Child mode: the buffer "Parent" is dumped on standard output after each
#    command, with the prompt, and the link's trace goes to the debug file.
printf 'create event c1 1\n' | "$toy" /PARENT-NETADDR=5 /PARENT-NODE=h /NETDEBUG /NAME=s10 /STATUS=NEW \
  >child.out 2>child.err
expect_in child.out 'Prompt' "child mode dump"
expect_in s10.jnl 'CREATE EVENT c1 1' "child mode journal"
[ -s 5.dbg ] || fail "child mode: no debug file"

# 8. FORCED-EXIT ends the program after the start.
"$toy" /INTERFACE=LINE /NAME=s11 /STATUS=NEW /FORCED-EXIT </dev/null >forced.out 2>forced.err
expect_in forced.out 'Program exit requested from command line' "forced exit"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); output of the last runs:"
  for f in *.out *.err; do echo "== $f"; head -40 "$f"; done
  exit 1
fi
echo "toy session: all checks passed"
