#!/bin/sh
# Makes the Debian package under the umasks 0022, 0002 (Debian 13's for a
# user) and 0077 (some organisations'): all must be the same bytes.
# usage: package-umask.sh BUILD
set -eu
build=$1
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
requireTools package-umask cpack dpkg-deb dpkg-shlibdeps file
requirePackable package-umask "$build"
workIn "$build"
fail() { echo "package-umask: $*" >&2; exit 1; }
for mask in 0022 0002 0077; do
	(umask $mask && cpack --config "$build/CPackConfig.cmake" -B "$work/$mask") >"$work/log" 2>&1 ||
		fail "cpack under umask $mask: $(cat "$work/log")"
done
for mask in 0002 0077; do
	cmp "$work"/0022/*.deb "$work"/$mask/*.deb >/dev/null ||
		fail "the packages under the umasks 0022 and $mask differ: $(dpkg-deb -c "$work"/0022/*.deb) / $(dpkg-deb -c "$work"/$mask/*.deb)"
done
echo "package-umask: the same bytes under the umasks 0022, 0002 and 0077"
