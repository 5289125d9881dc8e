#!/bin/sh
# Makes the Debian package and checks its files and metadata.
# usage: package.sh BUILD
set -eu
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
	command -v "$tool" >/dev/null || { echo "package: $tool missing, skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
	fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sort)
for file in ./usr/bin/back-ir ./usr/lib/back-ir/libpc-side-tovrik-library.so ./usr/share/man/man1/back-ir.1; do
	printf '%s\n' "$files" | grep -qxF "$file" || fail "$file missing from $(basename "$deb"): $files"
done
[ "$(dpkg-deb -f "$deb" Package)" = back-ir ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no Version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'tovrik' && fail "Depends names the private simulator"
echo "package: $(basename "$deb") holds $(printf '%s\n' "$files" | grep -c -v '/$') files; Depends: $(dpkg-deb -f "$deb" Depends)"
