#!/bin/sh
# clang-format, clang-tidy and cppcheck; any finding fails.
# usage: tests/lint.sh [BUILD]   (BUILD: a configured build folder, default build/dev)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/dev}
[ -f "$build/compile_commands.json" ] || cmake --preset dev >/dev/null

files=$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
# One file a run: clang-tidy 14's va_list check carries state from one file
# into the next and then reports a va_start'ed list as uninitialised.
for file in main.cpp robot-library/simulator.cpp robot-library/platform-posix.cpp; do
	clang-tidy --quiet -p "$build" "$file" 2>/dev/null
done
# cppcheck 2.11 and later limit the branches they follow unless asked for
# all, and say so in a line that --error-exitcode counts; older ones know
# no such option.
exhaustive=
cppcheck --help | grep -q -- --check-level && exhaustive=--check-level=exhaustive
cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr \
	--std=c++20 --quiet $exhaustive -I robot-library main.cpp robot-library/simulator.cpp robot-library/platform-posix.cpp
echo "lint: clang-format, clang-tidy and cppcheck found nothing"
