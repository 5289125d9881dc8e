#!/bin/sh
# Runs the build's back-ir.exe from its folder under Wine with three
# entries: it must load its DLL, keep the dialogue byte for byte, and stop
# at the end of the input before sending anything to a robot. Any DLL will
# do, the vendor's included: nothing reaches a robot.
# usage: starts.sh BACK-IR.EXE WORK WINE-COMMAND...
set -eu
program=$1 work=$2
shift 2
fail() { echo "starts: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
rm -rf "$work"
mkdir -p "$work"
startsAndStops "$program" "$@"
rm -rf "$work"
echo "starts: $(basename "$program") loads its DLL, keeps its dialogue and stops at the end of its input"
