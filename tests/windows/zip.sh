#!/bin/sh
# Checks the ZIP that the build's package step made: the version in its name
# and what it holds; unpacks it into an empty folder and runs the unpacked
# back-ir.exe there under Wine: it must find the simulator's DLL beside it.
# usage: WINE=LOADER [WINE'S VARIABLES] STRIP=STRIP RELEASE_EPOCH=SECONDS zip.sh BUILD VERSION
#   (VERSION: the project's, as configure read it; STRIP and RELEASE_EPOCH:
#   how CPack strips the programs, and at what time)
set -eu
case $WINEARCH in
win64) windowsKind="64-bit Windows on x86-64 only" bits=win64 ;;
*) windowsKind="32-bit Windows, and 64-bit Windows with a 32-bit DLL" bits=win32 ;;
esac
build=$1 version=$2
fail() { echo "zip: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
workFolder "$build"

# The version in its name is the project's.
name=back-ir-$version-$bits
builtPackage zip "$build" "$name.zip"
zip=$package
mkdir "$work/empty"
cd "$work/empty"
cmake -E tar xf "$zip"
held=$(find . -type f | sort | tr '\n' ' ')
[ "$held" = "./$name/LICENSE.txt ./$name/README.txt ./$name/back-ir.exe ./$name/libpc-side-tovrik-library.dll " ] ||
	fail "the ZIP holds: $held"
holdsTheBuilds "$name/back-ir.exe" "$build/bin/back-ir.exe"
cd "$name"
# Texts for Windows: every line ends in CR LF.
for text in README.txt LICENSE.txt; do
	[ "$(tr -cd '\n' <"$text" | wc -c)" -eq "$(grep -c "$(printf '\r')\$" "$text")" ] || fail "$text has a line without CR LF"
done
# What an operator meets first: how to start it, and the statuses of a DLL
# that is missing or of the wrong architecture.
for said in 'double-click' '.\back-ir.exe' '0xC0000135' '0xC000007B' 'beside back-ir.exe first' \
	'Under Wine such a DLL reads as not found' 'If no window appears' "This ZIP is for $windowsKind."; do
	grep -qF "$said" README.txt || fail "README.txt does not say '$said'"
done
printf '1 2 3 4\n' | underWine TOVRIK_SIM_OFFLINE=3 "$WINE" back-ir.exe >"$work/out" ||
	fail "back-ir.exe failed"
dialogue 3 >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "unexpected output: $(od -c "$work/out")"
echo "zip: $name.zip holds $held; the texts end their lines in CR LF; the unpacked back-ir.exe runs"
