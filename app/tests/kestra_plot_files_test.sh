#!/bin/sh
# Plot files that cannot be opened, and a display refused after its file was
# opened: each display command fails (code 1) and says why. A file that
# cannot be opened is named as it was given, with the system's reason: a
# prefix in a missing folder, a prefix under a regular file, a name with
# "$" and "/", and a folder without write permission (checked when not run
# as root, whom permissions do not stop). A display refused after its file
# was opened (fixed axis limits beyond the drawing library's numbers) leaves
# no file with only a frame in it, and in a file of earlier pictures no
# page of its own, while a display drawn keeps its file.
# Usage: kestra_plot_files_test.sh <program>
. "$(dirname "$0")/tools/process_test.sh"
process_test_start plot_files "$@"

printf "create variable x 'x' distribution normal mean-std 1 1\nexit\n" >base.cmd
"$program" /INTERFACE=LINE /NAME=base /STATUS=NEW /COMMAND-FILE=base.cmd </dev/null >base.out 2>&1 ||
  fail "base model: exit code $?"
: >afile

# plot <case> <set plot ... lines>: a PostScript display of x's density on a
# copy of the base model, after the given settings.
plot() {
  name=$1
  shift
  cp base.mod "$name.mod"
  printf 'set display destination file\nset plot format postscript\n' >"$name.cmd"
  for line in "$@"; do echo "$line" >>"$name.cmd"; done
  printf 'display distribution x density\nexit\n' >>"$name.cmd"
  "$program" /INTERFACE=LINE "/NAME=$name" /STATUS=OLD "/COMMAND-FILE=$name.cmd" </dev/null >"$name.out" 2>&1
  rc=$?
}

# cannot <case> <file as named> <reason> <set plot ... lines>
cannot() {
  what=$1 file=$2 reason=$3
  shift 3
  plot "$what" "$@"
  [ $rc -eq 1 ] || fail "$what: exit code $rc"
  expect_in "$what.out" "Cannot open plot file" "$what"
  expect_in "$what.out" "$file" "$what: the file as named"
  expect_in "$what.out" "$reason" "$what: the reason"
  expect_not_in "$what.out" "NITTTY" "$what"
}
cannot missing 'nodir/x.PS' 'No such file or directory' "set plot prefix 'nodir/'" "set plot name 'x'"
cannot underfile 'afile/x.PS' 'Not a directory' "set plot prefix 'afile/'" "set plot name 'x'"
cannot dollar '$(a/b).PS' 'No such file or directory' "set plot name '\$(a/b)'"
expect_not_in dollar.out '*(a/b)' "dollar: the name filled as a number field"
if [ "$(id -u)" -eq 0 ]; then
  echo "folder without write permission: skipped (root writes anywhere)"
else
  mkdir locked
  chmod 555 locked
  cannot locked 'locked/x.PS' 'Permission denied' "set plot prefix 'locked/'" "set plot name 'x'"
  chmod 755 locked
  [ ! -e locked/x.PS ] || fail "locked: a file was made"
fi

# Refused after the file was opened: no file left; drawn: the file kept.
plot refused "set plot name 'refused'" 'set graph xaxis-attributes limit fixed' \
  'set graph xaxis-attributes x-max 1e300'
[ $rc -eq 1 ] || fail "refused display: exit code $rc"
expect_in refused.out 'not usable numbers' "refused display"
expect_in refused.out 'The plot file holds no picture and has been removed: refused.PS' "refused display"
[ ! -e refused.PS ] || fail "refused display: its file was left ($(wc -c <refused.PS) bytes)"
# Refused in a file that holds an earlier picture: the picture stays, the
# refused display's page goes (one page, the trailer counting one).
plot pages "set plot name 'pages'" 'display distribution x density' 'set graph xaxis-attributes limit fixed' \
  'set graph xaxis-attributes x-max 1e300'
[ $rc -eq 1 ] || fail "refused after a picture: exit code $rc"
expect_in pages.out "The refused display's page has been taken out of the plot file: pages.PS" \
  "refused after a picture"
[ "$(grep -c '^%%Page:' pages.PS 2>/dev/null)" = 1 ] || fail "refused after a picture: not one page left"
grep -q '^%%Pages: 1 *$' pages.PS || fail "refused after a picture: the trailer does not count one page"
[ "$(grep -c '^PgEnd' pages.PS)" = 1 ] || fail "refused after a picture: not one page ended"
tail -n 1 pages.PS | grep -q '^%%Pages: 1' || fail "refused after a picture: the file does not end with its trailer"
# A format that cannot take a page back (CGM) keeps it and says so.
plot cgmpages "set plot format cgm-binary" "set plot name 'cgmpages'" 'display distribution x density' \
  'set graph xaxis-attributes limit fixed' 'set graph xaxis-attributes x-max 1e300'
[ $rc -eq 1 ] || fail "CGM refused after a picture: exit code $rc"
expect_in cgmpages.out "The plot file keeps a page with the refused display's frame only:" \
  "CGM refused after a picture"
[ -s cgmpages.CGM ] || fail "CGM refused after a picture: the file with the earlier picture is gone"
plot drawn "set plot name 'drawn'"
[ $rc -eq 0 ] || fail "drawn display: exit code $rc"
[ -s drawn.PS ] || fail "drawn display: no file"
grep -q '^%!PS' drawn.PS || fail "drawn display: not PostScript"

# Colour curves on a pen plotter: an index beyond its pens is drawn with pen
# 1, so curves keep the low indices there and two curves take two pens.
printf "create variable a 'a' distribution normal mean-std 0 1\ncreate variable b 'b' distribution normal mean-std 1 2
set display destination file\nset plot format hpgl-7550\nset plot name 'pens'\nset plot colour on
display distribution ( only a b ) density\nexit\n" >pens.cmd
"$program" /INTERFACE=LINE /NAME=pens /STATUS=NEW /COMMAND-FILE=pens.cmd </dev/null >pens.out 2>&1 ||
  fail "pens: exit code $?"
[ "$(grep -o 'SP[2-9]' pens.HP70 2>/dev/null | sort -u | wc -l)" -ge 2 ] ||
  fail "pens: the two curves are not drawn with two pens other than pen 1"

if [ $failures -ne 0 ]; then
  show_runs ./*.out
  exit 1
fi
echo "plot files: all checks passed"
