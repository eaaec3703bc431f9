#!/bin/sh
# Command lines as a user types them, each with the exit code and the text
# the program must answer with: a misspelt /OPTION, an ambiguous one, a
# stray word, an unknown "-" flag and a conventional flag given with other
# words are refused with code 2, naming the nearest option, before any model
# is opened or created; -h is --help; the parser's own -L and the options
# the program reads by name (RUN-MODE) are taken.
# Usage: kestra_command_line_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start command_line "$@"

printf "create variable x 'x' distribution normal mean-std 1 1\nexit\n" >cmdq.jnl
cp cmdq.jnl examples.jnl

# A table: exit code | text on standard error ("" for none) | the arguments
# (split at blanks). Each runs with "exit" on standard input, in a folder of
# its own, which must hold no model and no message log after a refusal.
n=0
while IFS='|' read -r code text args; do
  [ -z "$code" ] && continue
  n=$((n + 1))
  mkdir "case$n"
  cp cmdq.jnl examples.jnl "case$n/"
  # shellcheck disable=SC2086
  (cd "case$n" && printf 'exit\n' | "$program" $args >out 2>err)
  rc=$?
  [ "$rc" -eq "$code" ] || fail "[$args]: exit code $rc, expected $code"
  if [ -n "$text" ]; then expect_in "case$n/err" "$text" "[$args]"; fi
  if [ "$code" -eq 2 ]; then
    expect_in "case$n/err" "Usage: kestra" "[$args]: the usage"
    for f in q.mod m.mod KESTRA.MLG; do [ ! -e "case$n/$f" ] || fail "[$args]: $f left"; done
  fi
done <<'END'
2|kestra: unknown option /COMAND-FILE; the nearest is /COMMAND-FILE|/INTERFACE=LINE /NAME=q /STATUS=NEW /COMAND-FILE=cmdq.jnl
2|kestra: unknown option /INTERFCE; the nearest is /INTERFACE|/INTERFCE=LINE /NAME=q /STATUS=NEW /COMMAND-FILE=cmdq.jnl
2|kestra: unknown option /NOSTATUS; the nearest is /STATUS|/INTERFACE=LINE /NAME=q /NOSTATUS
2|kestra: option /A is ambiguous: /ARGFILE or /ARGINFO|/A /INTERFACE=LINE /NAME=q /STATUS=NEW
2|kestra: stray argument examples.jnl: options are written /OPTION=value; the nearest is /COMMAND-FILE=examples.jnl|/INTERFACE=LINE examples.jnl
2|kestra: stray argument q.mod: options are written /OPTION=value; the nearest is /NAME=q|/INTERFACE=LINE q.mod /STATUS=NEW
2|kestra: unknown option -x; the nearest is -h|-x
2|kestra: unknown option -lx; the nearest is -l|-lx /NAME=q /STATUS=NEW
2|kestra: unknown option --helps; the nearest is --help|--helps
2|kestra: --version takes no other argument|--version extra
2|kestra: --help takes no other argument|/INTERFACE=LINE --help
0||-h
0||/INTERFACE=LINE /NAME=q /STATUS=NEW /COMMAND-FILE=cmdq.jnl
0||-l /NAME=q /STATUS=NEW /COMMAND-FILE=cmdq.jnl
0||/INTERF=line /NAME=q /STATUS=NEW /RUN-MODE=batch /COMMAND-FILE=cmdq.jnl
END
# -h answers as --help does, on standard output.
expect_in case12/out "Usage: kestra [/OPTION=value ...]" "-h"
# The accepted lines ran the command file: the model holds its variable.
for k in 13 14 15; do expect_in "case$k/out" "Created variable x" "case $k"; done

if [ $failures -ne 0 ]; then
  for k in $(seq 1 $n); do echo "== case $k"; cat "case$k/err"; done
  exit 1
fi
echo "command line: all $n cases passed"
