#!/bin/sh
# Builds back-ir against the recorder library through TOVRIK_LIBRARY, in a
# build of its own with the calling build's compilers, flags and build type,
# packs it, and runs that build's tests: the dialogue table and the console
# test, read from the recorder's log, and its package's. A step that fails
# shows the end of its log.
# usage: recorder-build.sh SOURCE BUILD LIBRARY CC CXX CFLAGS CXXFLAGS SANITIZED WARNINGS-AS-ERRORS [BUILD-TYPE]
set -eu
source=$1 build=$2 library=$3
rm -rf "$build"
mkdir -p "$build"
log=$build/steps.log
step() { "$@" >"$log" 2>&1 || { echo "recorder-build: $* failed:" >&2; tail -n 40 "$log" >&2; exit 1; }; }
step cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${10:-RelWithDebInfo}" \
	-DCMAKE_C_COMPILER="$4" -DCMAKE_CXX_COMPILER="$5" \
	-DCMAKE_C_FLAGS="$6" -DCMAKE_CXX_FLAGS="$7" -DBACK_IR_SANITIZED="$8" -DCMAKE_COMPILE_WARNING_AS_ERROR="${9:-OFF}" \
	-DTOVRIK_LIBRARY="$library" -DBACK_IR_TEST_LIBRARY=recorder
step cmake --build "$build"
if [ -e "$build/robot-library/libpc-side-tovrik-library.so" ]; then
	echo "recorder-build: the simulator was built into a build against $library" >&2
	exit 1
fi
# Its package, which its package rows check, where this machine can pack
# (dpkg-shlibdeps and file) and CPack can carry the folder (no ']'); they
# skip otherwise.
case $build in
*]*) ;;
*)
	if command -v dpkg-shlibdeps >/dev/null && command -v file >/dev/null; then
		(cd "$build" && step env LC_ALL=C.UTF-8 cpack)
	fi
	;;
esac
cd "$build" && ctest --output-on-failure -j "$(nproc)"
