#!/bin/sh
# The layer check on a small tree of two libraries: "high" links "low".
# It passes as built, fails when low includes high's header (an include running
# up a layer), when the links make a cycle, when a test includes another
# folder's test support, when two top-level folders include each other, when
# a file outside windows/ includes a Qt header, when the graphics package's
# core includes a header of its drivers' folder, when a source or header
# file does not open with a comment, and when two files of a folder include
# each other in a circle.
set -e
check=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/layers.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/low/tests" "$tree/high/tests"
echo 'kestra_library(kestra_low)' > "$tree/low/CMakeLists.txt"
echo 'kestra_library(kestra_high DEPS kestra_low)' > "$tree/high/CMakeLists.txt"
printf '// low.hpp\n#pragma once\n' > "$tree/low/low.hpp"
printf '// low.cpp\n#include "low/low.hpp"\n' > "$tree/low/low.cpp"
printf '// high.hpp\n#pragma once\n#include "low/low.hpp"\n' > "$tree/high/high.hpp"
printf '// high.cpp\n#include "high/high.hpp"\n' > "$tree/high/high.cpp"
printf '// low_fixture.hpp\n#pragma once\n' > "$tree/low/tests/low_fixture.hpp"
printf '// low_test.cpp\n#include "low/tests/low_fixture.hpp"\n' > "$tree/low/tests/low_test.cpp"

expect() {  # expect <exit code> <text in the output> <what>
  set +e
  out=$(python3 "$check" "$tree")
  code=$?
  set -e
  if [ "$code" -ne "$1" ] || ! printf '%s\n' "$out" | grep -qF "$2"; then
    printf 'FAIL (%s): exit %s, output:\n%s\n' "$3" "$code" "$out"
    exit 1
  fi
}

expect 0 "2 libraries in 2 layers" "the layered tree"

printf '#include "high/high.hpp"\n' >> "$tree/low/low.cpp"
expect 1 "low/low.cpp:3: includes high/high.hpp of kestra_high, which kestra_low does not link" "upward include"
printf '// low.cpp\n#include "low/low.hpp"\n' > "$tree/low/low.cpp"

echo 'kestra_library(kestra_low DEPS kestra_high)' > "$tree/low/CMakeLists.txt"
expect 1 "link cycle: kestra_high -> kestra_low" "link cycle"
echo 'kestra_library(kestra_low)' > "$tree/low/CMakeLists.txt"

printf '// high_test.cpp\n#include "low/tests/low_fixture.hpp"\n' > "$tree/high/tests/high_test.cpp"
expect 1 "includes low/tests/low_fixture.hpp, test support of another folder" "fixture across folders"
rm "$tree/high/tests/high_test.cpp"

# A library below "high" kept inside low's folder: every include follows a link,
# but the folders low and high include each other.
mkdir "$tree/low/upper"
echo 'kestra_library(kestra_upper DEPS kestra_high)' > "$tree/low/upper/CMakeLists.txt"
printf '// upper.cpp\n#include "high/high.hpp"\n' > "$tree/low/upper/upper.cpp"
expect 1 "folder cycle: high -> low" "folders including each other"
rm -r "$tree/low/upper"

# Qt stays in windows/: a Qt header elsewhere (a library's source or a test)
# is a fault; in windows/ it is not.
printf '// low.cpp\n#include "low/low.hpp"\n#include <QWidget>\n' > "$tree/low/low.cpp"
expect 1 "low/low.cpp:3: includes <QWidget>, a Qt header outside windows/" "Qt in a library's source"
printf '// low.cpp\n#include "low/low.hpp"\n' > "$tree/low/low.cpp"
printf '// high_test.cpp\n#include <QtTest>\n' > "$tree/high/tests/high_test.cpp"
expect 1 "high/tests/high_test.cpp:2: includes <QtTest>, a Qt header outside windows/" "Qt in a test"
rm "$tree/high/tests/high_test.cpp"
mkdir -p "$tree/windows"
echo 'kestra_library(kestra_windows DEPS kestra_high)' > "$tree/windows/CMakeLists.txt"
printf '// window.cpp\n#include "high/high.hpp"\n#include <QWidget>\n' > "$tree/windows/window.cpp"
expect 0 "3 libraries in 3 layers" "Qt in windows/"
rm -r "$tree/windows"

# The graphics package's core reaches its drivers only through the driver
# call: a core file including a driver's header is a fault (the drivers
# including the core's, and a test including a driver's, are not).
mkdir -p "$tree/graphics/core" "$tree/graphics/drivers" "$tree/graphics/tests"
echo 'kestra_library(kestra_graphics SOURCE_DIRS core drivers DEPS kestra_low)' > "$tree/graphics/CMakeLists.txt"
printf '// call.hpp\n#pragma once\n' > "$tree/graphics/core/call.hpp"
printf '// pen.hpp\n#pragma once\n#include "graphics/core/call.hpp"\n' > "$tree/graphics/drivers/pen.hpp"
printf '// pen_test.cpp\n#include "graphics/drivers/pen.hpp"\n' > "$tree/graphics/tests/pen_test.cpp"
expect 0 "3 libraries in 2 layers" "drivers on the core"
printf '// call.cpp\n#include "graphics/core/call.hpp"\n#include "graphics/drivers/pen.hpp"\n' > "$tree/graphics/core/call.cpp"
expect 1 "graphics/core/call.cpp:3: includes graphics/drivers/pen.hpp, a header of graphics/drivers/, from a room below it" \
  "the core on a driver"
rm -r "$tree/graphics"

# Every source and header opens with a comment, tests' files too; a comment
# further down does not count.
printf '#include "low/low.hpp"\n// low\n' > "$tree/low/low.cpp"
expect 1 "low/low.cpp:1: does not open with a comment saying what it holds" "a source without an opening comment"
printf '// low\n#include "low/low.hpp"\n' > "$tree/low/low.cpp"
printf '#pragma once\n' > "$tree/low/tests/low_fixture.hpp"
expect 1 "low/tests/low_fixture.hpp:1: does not open with a comment" "a test header without one"
printf '/* The fixture. */\n#pragma once\n' > "$tree/low/tests/low_fixture.hpp"

# Two units of one folder that use each other: a circle, also through a
# third.
printf '// a.hpp\n#pragma once\n' > "$tree/low/a.hpp"
printf '// a.cpp\n#include "low/a.hpp"\n#include "low/b.hpp"\n' > "$tree/low/a.cpp"
printf '// b.hpp\n#pragma once\n' > "$tree/low/b.hpp"
printf '// b.cpp\n#include "low/b.hpp"\n#include "low/c.hpp"\n' > "$tree/low/b.cpp"
printf '// c.hpp\n#pragma once\n#include "low/a.hpp"\n' > "$tree/low/c.hpp"
expect 1 "file circle: low/a -> low/b -> low/c (their files include each other)" "a circle of three files"
rm "$tree/low/a.hpp" "$tree/low/a.cpp" "$tree/low/b.hpp" "$tree/low/b.cpp" "$tree/low/c.hpp"

expect 0 "no cycle, no upward include" "the tree restored"
echo "layer check: all cases behave"
