#!/bin/sh
# Runs the program as a user does, with commands on standard input: a new
# model created and closed, reopened with its contents, the command tree and
# the Help menu; then bad input (a folder that does not exist, a file that is
# not a model, a model in use by another process, a damaged model, a
# write-protected model), each named in a message and never changed, and a
# failed opening on input that is not a terminal, which ends the run.
# Usage: kestra_session_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start session "$@"
run() { # run <name> <input> <options...>: output in <name>.out, code in rc
  name=$1 input=$2
  shift 2
  printf "$input" | "$program" /INTERFACE=LINE "$@" >"$name.out" 2>&1
  rc=$?
  [ $rc -lt 128 ] || fail "$name: killed by signal $((rc - 128))"
}

# 1. A new model in a folder given by PREFIX: banner, opening, options
#    summary, exit; each message once; the model file with the database
#    header words and the journal.
mkdir models
run new 'exit\n' /PREFIX=models/ /NAME=m1 /STATUS=NEW
[ $rc -eq 0 ] || fail "new model: exit code $rc"
for text in 'K E S T R A' 'Initializing new database    : models/m1.mod' 'Analysis options' \
  'Probability analysis         :' 'Database file closed' 'Exit from KESTRA'; do
  expect_once new.out "$text" "new model"
done
[ -f models/m1.mod ] || fail "new model: no models/m1.mod"
[ -f models/m1.jnl ] || fail "new model: no journal models/m1.jnl"
header=$(od -An -t d4 -N8 models/m1.mod | tr -s ' ' | sed 's/^ //')
[ "$header" = "-13579 941101" ] || fail "new model: header words [$header]"

# 2. Reopened: its contents, the command tree, the Help menu.
run old '?\nhelp ?\n..\nexit\n' /PREFIX=models/ /NAME=m1 /STATUS=OLD
[ $rc -eq 0 ] || fail "old model: exit code $rc"
for text in 'Opening old database         : models/m1.mod' 'Database contents' \
  'Number of variables          :      0' 'Number of results            :      0' 'ABOUT-HELP' \
  'Database file closed'; do
  expect_once old.out "$text" "old model"
done
for word in CREATE DEFINE SELECT EXIT HELP; do expect_in old.out "$word" "command tree"; done
expect_in models/m1.jnl '%% Closed' "journal"
cp models/m1.mod good.mod

# 3. Bad input: a message naming the file, a non-zero exit at the end of the
#    input, nothing created or changed.
run nodir 'exit\n' /PREFIX=nowhere/ /NAME=m2 /STATUS=NEW
expect_in nodir.out 'nowhere/m2.mod' "missing folder"
[ $rc -ne 0 ] || fail "missing folder: exit code 0"
[ ! -e nowhere ] || fail "missing folder: created"
run missing 'exit\n' /NAME=absent /STATUS=OLD
expect_in missing.out 'Cannot find the database file: absent.mod' "missing file"
[ $rc -ne 0 ] || fail "missing file: exit code 0"
[ ! -e absent.mod ] || fail "missing file: created"
echo 'not a model' >text.mod
cp text.mod text.orig
run text 'exit\n' /NAME=text /STATUS=OLD
expect_in text.out 'Cannot open the model database file: text.mod' "not a model"
[ $rc -ne 0 ] || fail "not a model: exit code 0"
cmp -s text.mod text.orig || fail "not a model: the file changed"
cp good.mod damaged.mod
printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' | dd of=damaged.mod bs=1 seek=0 conv=notrunc 2>/dev/null
cp damaged.mod damaged.orig
run damaged 'exit\n' /NAME=damaged /STATUS=OLD
expect_in damaged.out 'damaged.mod' "damaged model"
[ $rc -ne 0 ] || fail "damaged model: exit code 0"
cmp -s damaged.mod damaged.orig || fail "damaged model: the file changed"
cp good.mod locked.mod
chmod 444 locked.mod
run protected 'exit\n' /NAME=locked /STATUS=OLD
expect_in protected.out 'locked.mod' "write-protected model"
[ $rc -ne 0 ] || fail "write-protected model: exit code 0"
cmp -s locked.mod good.mod || fail "write-protected model: the file changed"

# 4. A model in use by another process: the second is refused with the name.
#    The first holds the model until the second has been refused: its input
#    is a pipe kept open, and the second starts only once the first shows
#    the model's contents, however slowly a loaded machine runs either.
cp good.mod shared.mod
mkfifo hold.fifo
"$program" /INTERFACE=LINE /NAME=shared /STATUS=OLD <hold.fifo >first.out 2>&1 &
first=$!
exec 5>hold.fifo
tries=0
until grep -qF 'Database contents' first.out || [ $tries -ge 600 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
run second 'exit\n' /NAME=shared /STATUS=OLD
# In a subshell: a first program that died already must not end the test.
(printf 'exit\n' >&5) 2>/dev/null
exec 5>&-
wait $first
expect_in first.out 'Opening old database         : shared.mod' "model in use"
expect_in second.out 'shared.mod' "model in use"
expect_in second.out 'in use by another process' "model in use"
[ $rc -ne 0 ] || fail "model in use: exit code 0"

# 5. A failed opening closes the database again. Input that is not a
#    terminal holds commands, not another file's name: the run ends there.
run retry '\ngood\nold\nexit\n' /NAME=text /STATUS=OLD
[ $rc -eq 1 ] || fail "retry: exit code $rc"
expect_in retry.out 'Cannot open the model database file: text.mod' "retry"
expect_in retry.out 'Standard input is not a terminal: no other database file is asked for' "retry"
expect_not_in retry.out 'Opening old database         : good.mod' "retry"

# 6. End of input without Exit still closes the model properly.
cp good.mod eoi.mod
run eoi '' /NAME=eoi /STATUS=OLD
expect_in eoi.out 'Database file closed' "end of input"
run eoi2 'exit\n' /NAME=eoi /STATUS=OLD
if grep -q 'not closed properly' eoi2.out; then fail "end of input: the model was not closed"; fi

# 7. The status is read in any case; child mode hands the prompt to the
#    parent after each command.
run lower 'exit\n' /NAME=lower /STATUS=new
expect_once lower.out 'Initializing new database    : lower.mod' "status in lower case"
printf '?\nexit\n' | "$program" /PARENT-NETADDR=5 /PARENT-NODE=h /NAME=child /STATUS=NEW >child.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "child mode: exit code $rc"
expect_in child.out 'Prompt' "child mode"
expect_once child.out 'Initializing new database    : child.mod' "child mode"
expect_once child.out 'Database file closed' "child mode"

# 8. A folder of any depth holds its model and journal: the prefix is not cut.
deep="$work/a-folder-whose-name-is-long-as-the-home-and-project-folders-of-many-users-are/and-deeper-still"
mkdir -p "$deep"
run deep 'exit\n' "/PREFIX=$deep/" /NAME=m1 /STATUS=NEW
[ -f "$deep/m1.mod" ] && [ -f "$deep/m1.jnl" ] || fail "long prefix: model or journal not in $deep"

# A command file named like the model's journal is refused before the
# journal is opened over it: the file keeps every line.
printf "create variable x 'x' distribution normal mean-std 0 1\n" >m9.jnl
cp m9.jnl m9.keep
run journal-clash "" /NAME=m9 /STATUS=NEW /COMMAND-FILE=m9.jnl
[ $rc -eq 1 ] || fail "journal clash: exit code $rc"
expect_in journal-clash.out 'is the journal of this model' "journal clash"
cmp -s m9.jnl m9.keep || fail "journal clash: the command file was changed"
[ ! -e m9.mod-journal ] || fail "journal clash: the model was not closed"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s); output of the runs:"
  for f in *.out; do echo "== $f"; sed -n '/Installation/,$p' "$f" | head -40; done
  exit 1
fi
echo "kestra session: all checks passed"
