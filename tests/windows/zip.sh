#!/bin/sh
# Makes the ZIP, checks what it holds, unpacks it into an empty folder and
# runs the unpacked back-ir.exe there under Wine: it must find the
# simulator's DLL beside it.
# usage: zip.sh BUILD PREFIX
set -eu
build=$1 prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "zip: $*" >&2; exit 1; }

cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
	fail "cpack failed: $(cat "$work/cpack.log")"
zip=$work/back-ir-1.0.0-win64.zip
[ -f "$zip" ] || fail "no back-ir-1.0.0-win64.zip: $(ls "$work")"
mkdir "$work/empty"
cd "$work/empty"
cmake -E tar xf "$zip"
held=$(find . -type f | sort | tr '\n' ' ')
[ "$held" = "./back-ir-1.0.0-win64/LICENSE ./back-ir-1.0.0-win64/README.md ./back-ir-1.0.0-win64/back-ir.exe ./back-ir-1.0.0-win64/libpc-side-tovrik-library.dll " ] ||
	fail "the ZIP holds: $held"
cd back-ir-1.0.0-win64
printf '1 2 3 4\n' | env -i WINEPREFIX="$prefix" WINEDEBUG=-all TOVRIK_SIM_OFFLINE=3 PATH=/usr/bin:/bin wine back-ir.exe >"$work/out" ||
	fail "back-ir.exe failed"
printf '\r\nInsert the robot address 0: \r\nInsert the robot address 1: \r\nInsert the robot address 2: \r\nInsert the robot address 3: cannot reach robot 3\r\n' >"$work/expected"
cmp -s "$work/out" "$work/expected" || fail "unexpected output: $(od -c "$work/out")"
echo "zip: back-ir-1.0.0-win64.zip holds $held; the unpacked back-ir.exe runs"
