#!/bin/sh
# Runs back-ir.exe under Wine from a folder without the robot library's DLL,
# then with a DLL of the other architecture beside it: Windows cannot start
# it. Without the DLL the status is 0xC0000135 (STATUS_DLL_NOT_FOUND), whose
# low byte, 53, is what Wine gives the shell; with the other architecture's
# Windows gives 0xC000007B (STATUS_INVALID_IMAGE_FORMAT, low byte 123) and
# Wine 0xC0000135, so either holds.
# usage: WINE=LOADER [WINE'S VARIABLES] missing-dll.sh PROGRAM OTHER-CC SOURCE
set -u
program=$1 otherCc=$2 source=$3
fail() { echo "missing-dll: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
command -v "$otherCc" >/dev/null || { echo "missing-dll: $otherCc missing, skipped"; exit 77; }
work=$(mktemp -d "$(dirname "$program")/../test-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/back-ir.exe"
cd "$work" || exit 1
run() { underWine "$WINE" back-ir.exe </dev/null >out 2>err; }
run
status=$?
[ "$status" -eq 53 ] || fail "without the DLL: status $status, $(cat out err)"
"$otherCc" -shared -o libpc-side-tovrik-library.dll "$source/tests/recorder/recorder.c" 2>cc.log ||
	fail "$otherCc cannot build the DLL: $(cat cc.log)"
run
status=$?
[ "$status" -eq 53 ] || [ "$status" -eq 123 ] || fail "with the other architecture's DLL: status $status, $(cat out err)"
echo "missing-dll: without the DLL status 53 (0xC0000135); with the other architecture's, $status"
