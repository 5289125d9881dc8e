#!/bin/sh
# Builds the Debian packages (release preset and the Linux cross-builds) and
# the Windows ZIPs (windows, windows-x86) in two clones of the same commit, which lie in different folders
# and are built at different times, and checks that each pair is byte for
# byte the same; diffoscope, where installed, shows what differs.
# usage: tests/reproducible.sh CLONE-A CLONE-B
set -eu
a=$1 b=$2
status=0
package() { # CLONE PRESET: builds and packs, prints the package's path
	(cd "$1" && cmake --preset "$2" >/dev/null && cmake --build --preset "$2" >/dev/null &&
		rm -rf "build/$2/packages" && cpack --config "build/$2/CPackConfig.cmake" -B "build/$2/packages" >/dev/null 2>&1) ||
		{ echo "reproducible: $2 in $1 does not build" >&2; exit 1; }
	find "$1/build/$2/packages" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \)
}
for preset in release windows linux-i386 linux-armhf linux-arm64 windows-x86; do
	first=$(package "$a" "$preset")
	second=$(package "$b" "$preset")
	sha256sum "$first" "$second"
	if ! cmp -s "$first" "$second"; then
		echo "reproducible: $preset: $(basename "$first") differs between the two builds" >&2
		command -v diffoscope >/dev/null && diffoscope "$first" "$second" >&2
		status=1
	fi
done
[ "$status" -eq 0 ] && echo "reproducible: every .deb and ZIP is the same in both builds"
exit "$status"
