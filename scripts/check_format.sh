#!/bin/sh
# Fails when a C++ file of the repository is not laid out by the project's
# .clang-format (clang-format from Debian's package). Lists the files; to
# format them: git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format -i
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*clang-format-violations.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
  echo "Not formatted with .clang-format (clang-format $(clang-format --version | sed 's/.*version //')):"
  echo "$bad"
  exit 1
fi
echo "Layout: every C++ file formatted with .clang-format"
