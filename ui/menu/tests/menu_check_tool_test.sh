#!/bin/sh
# The description checker run as a program: a good description prints its
# tree and the dialog register and exits with 0; a bad one prints "Error in
# menu file" with the message, the line, the file and the include chain, and
# exits with 1.
# Usage: menu_check_tool_test.sh <kestra-menu-check> <data folder>
set -u
tool=$1
data=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/menu_check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in out.txt err.txt; do [ -f "$work/$f" ] && { echo "--- $f" >&2; cat "$work/$f" >&2; }; done
  exit 1
}

"$tool" "$data/menu_check_good.men" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 0 ] || fail "a good description exited with $rc"
grep -q '^Application: Check$' "$work/out.txt" || fail "no application name"
grep -q '      PullDown "Create" ActTxt="Cre" chain="Cre" IfFlag="AlwaysActive"$' "$work/out.txt" || fail "no pull-down"
grep -q 'DialogBox "Create Variable" ActTxt="Var" chain="Cre+Var" CbkUpd=CBCRRV IfState="Edit"' "$work/out.txt" ||
  fail "no dialog with its action-text chain"
grep -q 'InputField(Name) "Name" Ident="name"' "$work/out.txt" || fail "no input field"
grep -q 'PushButton "Jump" JumpTo="Create Variable"' "$work/out.txt" || fail "no jump"
grep -q '^1 CreVar -> DialogBox "Create Variable"$' "$work/out.txt" || fail "no dialog register"

KORVA_WRK=$data
export KORVA_WRK
"$tool" "$data/menu_check_bad.men" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
[ "$rc" -eq 1 ] || fail "a bad description exited with $rc"
grep -q 'Error in menu file$' "$work/err.txt" || fail "no error title"
grep -q '^NOTE: NoLog looks like Nolog, but uses different case.$' "$work/err.txt" || fail "no note"
grep -q '^syntax error$' "$work/err.txt" || fail "no message"
grep -q "^Error near line 2 in $data/menu_check_bad_include.men$" "$work/err.txt" || fail "no line and file"
grep -q "^Included at line 5 in $data/menu_check_bad.men$" "$work/err.txt" || fail "no include chain"

"$tool" >"$work/out.txt" 2>"$work/err.txt"
[ $? -eq 2 ] || fail "no usage error without a file"
exit 0
