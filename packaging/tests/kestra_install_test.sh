#!/bin/sh
# The program as a Linux user meets it: --help, --version and an unknown
# flag; an installation into a prefix, run from another folder on example 01
# (beta and probability in closed form); the man page rendered; and the
# Debian package's contents.
# Usage: kestra_install_test.sh <program> <build folder> <source folder>
. "$3/app/tests/tools/process_test.sh"
build=$2
source=$3
process_test_start install "$1"

# 1. The conventional flags answer without opening a model.
"$program" --help >help.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "--help: exit code $rc"
expect_in help.out "Usage: kestra [/OPTION=value ...]" "--help"
expect_in help.out "/INTERFACE=LINE" "--help"
expect_in help.out "kestra /INTERFACE=LINE /PREFIX=./ /NAME=m1 /STATUS=NEW /COMMAND-FILE=example.jnl" "--help"
"$program" --version >version.out 2>&1
rc=$?
[ $rc -eq 0 ] || fail "--version: exit code $rc"
expect_in version.out "KESTRA 5.1-01" "--version"
"$program" --frobnicate /NAME=x /STATUS=NEW >unknown.out 2>unknown.err
rc=$?
[ $rc -eq 2 ] || fail "unknown flag: exit code $rc, expected 2"
expect_in unknown.err "kestra: unknown option --frobnicate" "unknown flag"
expect_in unknown.err "Usage: kestra" "unknown flag"
[ ! -s unknown.out ] || fail "unknown flag: something on standard output"
for f in x.mod KESTRA.MLG help.mod; do
  [ ! -e "$f" ] || fail "a conventional flag left $f"
done

# 2. Installed into a prefix, the program finds its plug-in library and runs
#    example 01 from any folder.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >install.out 2>&1 || fail "cmake --install failed: $(cat install.out)"
for f in bin/kestra lib/kestra/libevaldl.so share/kestra/examples/01_linear_normal.jnl \
         share/kestra/examples/README.md share/man/man1/kestra.1 share/applications/kestra.desktop \
         share/icons/hicolor/scalable/apps/kestra.svg; do
  [ -e "$prefix/$f" ] || fail "install: $f missing"
done
[ ! -e "$prefix/share/kestra/examples/CMakeLists.txt" ] || fail "install: the examples' build file installed"
mkdir elsewhere
(cd elsewhere && "$prefix/bin/kestra" /INTERFACE=LINE /PREFIX=./ /NAME=m1 /STATUS=NEW \
   "/COMMAND-FILE=$prefix/share/kestra/examples/01_linear_normal.jnl" </dev/null >run.out 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "installed example 01: exit code $rc"
# beta = 100 / sqrt(20^2 + 30^2) = 2.7735010; P = Phi(-beta) = 2.77283E-03.
grep -Eq '^ +FORM Reliability index: +2\.7735$' elsewhere/run.out || fail "installed example 01: beta 2.7735 not printed"
grep -Eq '^ +FORM Probability: +2\.77283E-03$' elsewhere/run.out || fail "installed example 01: P 2.77283E-03 not printed"
expect_not_in elsewhere/run.out "plug-in function library cannot be loaded" "installed example 01"
[ -f elsewhere/m1.mod ] || fail "installed example 01: no model in the folder it ran in"
# An example that calls the plug-in library needs it found in lib/kestra.
(cd elsewhere && "$prefix/bin/kestra" /INTERFACE=LINE /PREFIX=./ /NAME=m5 /STATUS=NEW \
   "/COMMAND-FILE=$prefix/share/kestra/examples/05_plugin_beam_moment.jnl" </dev/null >run5.out 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "installed example 05 (plug-in library): exit code $rc"

# 3. The man page renders without a warning and names what it documents.
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/kestra.1" >man.out 2>man.err
  rc=$?
  [ $rc -eq 0 ] || fail "man -l: exit code $rc"
  [ ! -s man.err ] || fail "man -l: warnings: $(cat man.err)"
  for text in OPTIONS "COMMAND LANGUAGE" FILES "EXIT STATUS" ENVIRONMENT KESTRA_INI_DIR KESTRA.MLG; do
    expect_in man.out "$text" "man page"
  done
fi

# 4. The Debian package holds the program, the library, the man page and the
#    desktop entry, and names Qt where the window is built.
if command -v cpack >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.out" 2>&1) || fail "cpack: $(cat cpack.out)"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "cpack made no package"
  else
    dpkg-deb -c "$deb" >contents.out
    for f in ./usr/bin/kestra ./usr/lib/kestra/libevaldl.so ./usr/share/man/man1/kestra.1 \
             ./usr/share/applications/kestra.desktop ./usr/share/kestra/examples/01_linear_normal.jnl; do
      grep -q " $f\$" contents.out || fail "package: $f missing"
    done
    dpkg-deb -f "$deb" Version >version.out
    release=$("$prefix/bin/kestra" --version | head -n 1 | cut -d' ' -f2)
    [ "$(cat version.out)" = "$release" ] || fail "package version $(cat version.out), program release $release"
    dpkg-deb -f "$deb" Depends >depends.out
    if grep -q "KESTRA_WINDOWED:BOOL=ON" "$build/CMakeCache.txt"; then
      expect_in depends.out "libqt6widgets6" "package dependencies"
    fi
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "install: all cases passed"
