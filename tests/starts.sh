#!/bin/sh
# Runs the build's back-ir, in the build tree and installed into a
# temporary prefix, with three entries: each must load the robot library it
# was built against, keep the dialogue byte for byte, and stop at the end of
# the input before sending anything to a robot. Then the uninstall script
# must leave the prefix empty. Any robot library will do, the real one
# included: nothing reaches a robot.
# usage: [EMULATOR="COMMAND"] starts.sh BUILD
set -eu
build=$1
fail() { echo "starts: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
workIn "$build"
cd "$work"
# shellcheck disable=SC2086
startsAndStops "$build/bin/back-ir" ${EMULATOR:-}
cmake --install "$build" --prefix "$work/usr" >install.log 2>&1 || fail "install: $(cat install.log)"
# shellcheck disable=SC2086
startsAndStops "$work/usr/bin/back-ir" ${EMULATOR:-}
uninstallsAll "$work/usr"
echo "starts: back-ir loads its library, keeps its dialogue and stops at the end of its input, built and installed; the uninstall leaves the prefix empty"
