#!/bin/sh
# Runs the dialogue table, the same rows and runner as a native Linux
# build's, against the back-ir and simulator of a build for another system
# or architecture, through the command that runs its programs here (Wine,
# qemu-user). The runner is a native program, built here in a native build
# of its own, which builds for other targets may share (one at a time: flock
# holds the folder while it is brought up to date); it takes the program
# from BACK_IR_PROGRAM and runs it through BACK_IR_WRAPPER.
# usage: emulated-dialogue.sh SOURCE NATIVE-BUILD PROGRAM "WRAPPER COMMAND"
set -eu
source=$1 build=$2 program=$3 wrapper=$4
command -v c++ >/dev/null || { echo "dialogue: no native C++ compiler for the test runner" >&2; exit 1; }
mkdir -p "$build"
# A native build: none of the cross build's settings.
bringUpToDate() {
	if ! env -u CMAKE_TOOLCHAIN_FILE -u CC -u CXX cmake -S "$source" -B "$build" -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/runner.log" 2>&1 ||
		! cmake --build "$build" --target back-ir-tests >"$build/runner.log" 2>&1; then
		cat "$build/runner.log" >&2
		exit 1
	fi
}
if command -v flock >/dev/null; then
	exec 9>"$build/runner.lock"
	flock 9
fi
bringUpToDate
exec 9>&-
BACK_IR_PROGRAM=$program BACK_IR_WRAPPER=$wrapper "$build/tests/back-ir-tests"
