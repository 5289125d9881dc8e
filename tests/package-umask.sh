#!/bin/sh
# Makes the Debian package twice, under the umasks 0022 and 0002 (Debian
# 13's for a user): the two must be the same bytes.
# usage: package-umask.sh BUILD
set -eu
build=$1
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
requireTools package-umask cpack dpkg-deb dpkg-shlibdeps file
workIn "$build"
fail() { echo "package-umask: $*" >&2; exit 1; }
for mask in 0022 0002; do
	(umask $mask && cpack --config "$build/CPackConfig.cmake" -B "$work/$mask") >"$work/log" 2>&1 ||
		fail "cpack under umask $mask: $(cat "$work/log")"
done
cmp "$work"/0022/*.deb "$work"/0002/*.deb >/dev/null ||
	fail "the packages differ: $(ar tv "$work"/0022/*.deb) / $(ar tv "$work"/0002/*.deb)"
echo "package-umask: the same bytes under the umasks 0022 and 0002"
