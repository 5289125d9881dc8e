#!/bin/sh
# Installs the build into a prefix whose path holds blanks, quotes and a
# line end, makes the package from the same build folder, and uninstalls:
# the prefix must be left empty and the package's files untouched.
# usage: uninstall.sh BUILD
set -eu
build=$1
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
requireTools uninstall cpack dpkg-deb dpkg-shlibdeps file
requirePackable uninstall "$build"
workIn "$build"
fail() { echo "uninstall: $*" >&2; exit 1; }
prefix="$work/a b 'c' \"d\"
e/usr"
cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || fail "install: $(cat "$work/log")"
(cd "$build" && cpack -B "$work/packages") >"$work/log" 2>&1 || fail "cpack: $(cat "$work/log")"
staged=$(find "$work/packages/_CPack_Packages" ! -type d | sort)
[ -n "$staged" ] || fail "cpack staged nothing"
cmake -P "$prefix/share/back-ir/uninstall.cmake" >"$work/log" 2>&1 || fail "uninstall: $(cat "$work/log")"
left=$(find "$prefix" -mindepth 1)
[ -z "$left" ] || fail "the uninstall leaves: $left"
[ "$(find "$work/packages/_CPack_Packages" ! -type d | sort)" = "$staged" ] ||
	fail "the uninstall removed files of the package"
dpkg-deb -c "$work"/packages/*.deb | grep -q 'share/back-ir/' && fail "the package holds the uninstall list"
echo "uninstall: after a package made from the same folder, the uninstall empties the prefix and leaves the package's files"
