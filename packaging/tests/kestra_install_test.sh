#!/bin/sh
# The program as a Linux user meets it: --help, --version and an unknown
# flag; an installation into a prefix, run from another folder on example 01
# (beta and probability in closed form); the man page rendered; and the
# Debian package: its contents, its dependencies against the libraries its
# programs need, the program and the Python driver run from the unpacked
# package, and lintian's verdict.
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
         share/kestra/examples/README.md share/man/man1/kestra.1.gz share/applications/kestra.desktop \
         share/icons/hicolor/scalable/apps/kestra.svg share/doc/kestra/copyright \
         share/doc/kestra/changelog.Debian.gz lib/python3/dist-packages/kestra/__init__.py \
         lib/python3/dist-packages/kestra/py.typed; do
  [ -e "$prefix/$f" ] || fail "install: $f missing"
done
[ ! -e "$prefix/share/kestra/examples/CMakeLists.txt" ] || fail "install: the examples' build file installed"
# The examples' scripts keep their execute bit.
for f in run.sh bench.sh bench_methods.sh; do
  [ -x "$prefix/share/kestra/examples/parallel/$f" ] || fail "install: examples/parallel/$f not executable"
done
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
  MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/kestra.1.gz" >man.out 2>man.err
  rc=$?
  [ $rc -eq 0 ] || fail "man -l: exit code $rc"
  [ ! -s man.err ] || fail "man -l: warnings: $(cat man.err)"
  for text in OPTIONS "COMMAND LANGUAGE" FILES "EXIT STATUS" ENVIRONMENT KESTRA_INI_DIR KESTRA.MLG; do
    expect_in man.out "$text" "man page"
  done
fi

# 4. The Debian package holds the program, the library, the man page, the
#    desktop entry and the Python driver; it depends on the package of every
#    library its programs need (Qt where the window is built, Open MPI where
#    MPI is), unpacked the program and the driver run from it, and lintian
#    reports neither error nor warning.
if command -v cpack >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1; then
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.out" 2>&1) || fail "cpack: $(cat cpack.out)"
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "cpack made no package"
  else
    release=$("$prefix/bin/kestra" --version | head -n 1 | cut -d' ' -f2)
    # The name the README gives.
    [ "$(basename "$deb")" = "kestra_${release}_amd64.deb" ] || fail "package file $(basename "$deb")"
    grep -Fq "kestra_${release}_amd64.deb" "$source/README.md" || fail "README does not name kestra_${release}_amd64.deb"
    dpkg-deb -c "$deb" >contents.out
    for f in ./usr/bin/kestra ./usr/lib/kestra/libevaldl.so ./usr/share/man/man1/kestra.1.gz \
             ./usr/share/applications/kestra.desktop ./usr/share/kestra/examples/01_linear_normal.jnl \
             ./usr/share/doc/kestra/copyright ./usr/lib/python3/dist-packages/kestra/session.py; do
      grep -q " $f\$" contents.out || fail "package: $f missing"
    done
    dpkg-deb -f "$deb" Version >version.out
    [ "$(cat version.out)" = "$release" ] || fail "package version $(cat version.out), program release $release"
    dpkg-deb -f "$deb" Depends >depends.out
    if grep -q "KESTRA_WINDOWED:BOOL=ON" "$build/CMakeCache.txt"; then
      expect_in depends.out "libqt6widgets6" "package dependencies"
    fi
    # Every library an unpacked program or library needs is found on this
    # system in a package that Depends names.
    root=$work/root
    dpkg-deb -x "$deb" "$root"
    tr ',' '\n' <depends.out | sed 's/^ *//; s/[ (].*//' | sort -u >depends.names
    find "$root" -type f | while read -r f; do
      readelf -h "$f" >/dev/null 2>&1 && echo "$f"
    done >elf.list
    [ -s elf.list ] || fail "package: no program found in it"
    while read -r f; do
      readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | while read -r lib; do
        path=$(ldconfig -p | awk -v lib="$lib" '$1 == lib && /x86-64/ { print $NF; exit }')
        if [ -z "$path" ]; then
          echo "${f#$root}: $lib not found on this system"
          continue
        fi
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
                dpkg -S "/usr$path" 2>/dev/null)
        owner=${owner%%:*}
        grep -qx "$owner" depends.names || echo "${f#$root}: $lib ($path, package ${owner:-none}) not in Depends"
      done
    done <elf.list >needed.missing
    [ ! -s needed.missing ] || fail "package dependencies: $(cat needed.missing)"
    if readelf -d "$root/usr/bin/kestra" | grep -q "libmpi"; then
      expect_in depends.out "libopenmpi3" "package dependencies (MPI)"
    fi
    # The unpacked program finds its plug-in library, and the driver in
    # dist-packages runs it.
    mkdir unpacked
    (cd unpacked && "$root/usr/bin/kestra" /INTERFACE=LINE /PREFIX=./ /NAME=m5 /STATUS=NEW \
       "/COMMAND-FILE=$root/usr/share/kestra/examples/05_plugin_beam_moment.jnl" </dev/null >run5.out 2>&1) ||
      fail "unpacked package: example 05 failed"
    if command -v python3 >/dev/null 2>&1; then
      cat >unpacked/driver.py <<'EOF'
import kestra
with kestra.Session("py", new=True) as s:
    for line in ("create variable r 'resistance' distribution normal mean-std 200 20",
                 "create variable s 'load effect' distribution normal mean-std 100 30",
                 "create function margin 'R - S' formula ( include r 'r' s 's' ) 'r - s'",
                 "create variable m 'safety margin' function margin r s",
                 "create event fail 'failure' single m < 0"):
        s.command(line)
    print("%.15f" % s.run("fail", method="form").beta)
EOF
      (cd unpacked && PYTHONPATH="$root/usr/lib/python3/dist-packages" KESTRA_PROGRAM="$root/usr/bin/kestra" \
         PYTHONDONTWRITEBYTECODE=1 python3 driver.py >python.out 2>&1) ||
        fail "unpacked package: the Python driver failed: $(cat unpacked/python.out)"
      # beta = 100 / sqrt(1300) = 2.7735009811261455
      awk '{ d = $1 - 2.7735009811261455; exit !(d < 1e-12 && d > -1e-12) }' unpacked/python.out ||
        fail "unpacked package: the Python driver gave beta $(cat unpacked/python.out)"
    fi
    # lintian: no error, no warning (information tags such as the spelling of
    # the program's own message texts are not asked about).
    if command -v lintian >/dev/null 2>&1; then
      # lintian leaves a cache file of its own in TMPDIR: give it the test's folder.
      TMPDIR=$(pwd) lintian "$deb" >lintian.out 2>&1
      grep -v "^running with root privileges" lintian.out >lintian.tags
      [ ! -s lintian.tags ] || fail "lintian: $(cat lintian.tags)"
    fi
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "install: all cases passed"
