#!/bin/sh
# Builds the Windows back-ir against an installed library through
# TOVRIK_LIBRARY, once naming the DLL and once its import library, and runs
# each build's back-ir.exe under Wine with the DLL's folder on its path;
# each build's ZIP holds the DLL where the build named it, and says so.
# usage: WINE=LOADER [WINE'S VARIABLES] library-build.sh SOURCE BUILD DLL IMPORT-LIBRARY OBJDUMP CONFIGURE-OPTION...
# (the configure options: the toolchain file and the target)
set -eu
source=$1 build=$2 dll=$3 importLibrary=$4 objdump=$5
shift 5
fail() { echo "library-build: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
for library in "$dll" "$importLibrary"; do
	rm -rf "$build"
	configureAndBuild "$source" "$build" "$@" -DCMAKE_BUILD_TYPE=Release \
		-DBUILD_TESTING=OFF -DTOVRIK_LIBRARY="$library" -DTOVRIK_HEADER="$source/robot-library/pc-side-tovrik-library.h"
	"$objdump" -p "$build/bin/back-ir.exe" | grep -q 'DLL Name: libpc-side-tovrik-library.dll' ||
		fail "back-ir.exe does not import the library"
	# The DLL that the build was given lies beside the build folder's
	# back-ir.exe, which then starts there as it is; an import library has
	# none to copy, and the DLL's folder goes on Wine's path.
	winePath=""
	if [ "$library" = "$dll" ]; then
		cmp -s "$dll" "$build/bin/libpc-side-tovrik-library.dll" || fail "the DLL is not beside back-ir.exe"
		[ ! -e "$build/robot-library/libpc-side-tovrik-library.dll.a" ] || fail "the simulator was built into a build against $library"
	else
		[ ! -e "$build/bin/libpc-side-tovrik-library.dll" ] || fail "a DLL lies beside back-ir.exe in a build against $library"
		winePath=$(dirname "$dll")
	fi
	out=$(printf '1 2 3 4\n' | underWine WINEPATH="$winePath" TOVRIK_SIM_OFFLINE=2 "$WINE" "$build/bin/back-ir.exe" |
		tr -d '\r')
	case $out in *"cannot reach robot 2") ;; *) fail "against $library: $out" ;; esac
	# Its ZIP: the DLL beside back-ir.exe where the build named it, and a
	# README that says what the ZIP holds.
	(cd "$build" && cpack -B "$build/zip") >"$build.log" 2>&1 || fail "cpack: $(cat "$build.log")"
	held=$(cd "$build/zip" && cmake -E tar tf ./*.zip | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
	cmake -E chdir "$build/zip" cmake -E tar xf "$(basename "$build"/zip/*.zip)"
	readme=$(cat "$build"/zip/*/README.txt)
	if [ "$library" = "$dll" ]; then
		[ "$held" = "LICENSE.txt README.txt back-ir.exe libpc-side-tovrik-library.dll " ] || fail "the ZIP holds: $held"
		case $readme in *"was built"*"against, libpc-side-tovrik-library.dll, beside it"*) ;; *) fail "README.txt: $readme" ;; esac
	else
		[ "$held" = "LICENSE.txt README.txt back-ir.exe " ] || fail "the ZIP holds: $held"
		case $readme in *"This ZIP holds no robot library"*) ;; *) fail "README.txt: $readme" ;; esac
	fi
	case $readme in *simulat*) fail "README.txt of a build against $library names the simulator" ;; esac
	echo "library-build: built against $(basename "$library") and ran; the ZIP holds $held"
done
rm -rf "$build" "$build.log"
