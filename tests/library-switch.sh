#!/bin/sh
# Switches one build folder from the simulator to another library and back,
# as a lab admin does: configure and build with the simulator, configure the
# same folder again with TOVRIK_LIBRARY naming a library without a soname,
# then one with a soname, then with TOVRIK_LIBRARY empty; each build must
# pass, and its back-ir record and run against the library of that step.
# The folder holds back-ir and the library only: the tests of a build
# against another library are the admin path's (.ci/admin-path).
# usage: library-switch.sh SOURCE BUILD CC
set -eu
source=$1 build=$2 cc=$3
fail() { echo "library-switch: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
rm -rf "$build"
mkdir -p "$build/vendor"
"$cc" -shared -fPIC -o "$build/vendor/librobots.so" "$source/tests/recorder/recorder.c"
mkdir "$build/vendor/versioned"
"$cc" -shared -fPIC -Wl,-soname,librobots.so.3 -o "$build/vendor/versioned/librobots.so" "$source/tests/recorder/recorder.c"
# The link by its soname, as an installed library has, which the loader finds.
ln -s librobots.so "$build/vendor/versioned/librobots.so.3"
steps=0
for step in "|libpc-side-tovrik-library.so" "$build/vendor/librobots.so|librobots.so" \
	"$build/vendor/versioned/librobots.so|librobots.so.3" "|libpc-side-tovrik-library.so"; do
	library=${step%|*} recorded=${step#*|}
	configureAndBuild "$source" "$build/back-ir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOVRIK_LIBRARY="$library"
	program=$build/back-ir/bin/back-ir
	[ "$(robotLibrary "$program")" = "$recorded" ] ||
		fail "with TOVRIK_LIBRARY='$library' back-ir needs '$(robotLibrary "$program")'"
	out=$(printf '1 2 3 4\n' | timeout 120 env -i RECORDER_UNREACHABLE=2 TOVRIK_SIM_OFFLINE=2 "$program" | tr -d '\r')
	case $out in *"cannot reach robot 2") ;; *) fail "with TOVRIK_LIBRARY='$library' back-ir ran: $out" ;; esac
	steps=$((steps + 1))
done
rm -rf "$build"
echo "library-switch: one folder built in $steps steps: simulator, librobots.so, librobots.so.3, simulator"
