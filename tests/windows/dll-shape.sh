#!/bin/sh
# Makes a vendor's DLL of the shape SHAPE in the folder BUILD from
# vendor-dll.c, which logs every call beside itself, and configures the
# Windows back-ir against it. With MESSAGE, configure must refuse it and say
# MESSAGE; otherwise the shape's own checks follow.
# usage: WINE=LOADER [WINE'S VARIABLES] dll-shape.sh SOURCE BUILD CC OBJDUMP SHAPE MESSAGE CONFIGURE-OPTION...
# (the configure options: the toolchain file and the target)
set -eu
source=$1 build=$2 cc=$3 objdump=$4 shape=$5 message=$6
shift 6
fail() { echo "dll-shape: $shape: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
rm -rf "$build"
mkdir -p "$build/vendor"
vendor=$build/vendor
# dll FILE [CC-OPTION...]: the four operations as the DLL FILE, with its
# import library libNAME.dll.a beside it.
dll() {
	file=$1
	shift
	stem=$(basename "$file" .dll)
	"$cc" -shared "$@" -o "$file" "$source/tests/windows/vendor-dll.c" \
		-Wl,--out-implib,"$vendor/lib$stem.dll.a" 2>"$build/cc.log" || fail "$cc: $(cat "$build/cc.log")"
}
header=$source/robot-library/pc-side-tovrik-library.h
case $shape in
exports_by_ordinal_only)
	printf 'LIBRARY tovrik.dll\nEXPORTS\nstartCommunication @1 NONAME\nturnOnBackIR @2 NONAME\n' >"$build/tovrik.def"
	printf 'waitForUpdate @3 NONAME\nstopCommunication @4 NONAME\n' >>"$build/tovrik.def"
	# Without its import library, which would map the names to numbers.
	dll "$vendor/tovrik.dll" "$build/tovrik.def"
	rm "$vendor/libtovrik.dll.a"
	given=$vendor/tovrik.dll
	;;
stdcall_undecorated_*)
	# __stdcall with its names undecorated, as --kill-at or a .def file
	# makes them, and the vendor's header that says so.
	dll "$vendor/tovrik.dll" -DVENDOR_CALL=__stdcall -Wl,--kill-at
	sed 's/define TOVRIK_CALL __cdecl/define TOVRIK_CALL __stdcall/; s/PC_SIDE_TOVRIK_LIBRARY_H/TOVRIK_VENDOR_H/' \
		"$header" >"$vendor/tovrik.h"
	given=$vendor/tovrik.dll
	if [ "$shape" = stdcall_undecorated_with_its_header ]; then
		header=$vendor/tovrik.h
		export REFUSED="TOVRIK_HEADER: '$header'"
	fi
	[ "$shape" = stdcall_undecorated_without_a_header ] && header=""
	;;
*) dll "$vendor/tovrik.dll" && given=$vendor/tovrik.dll ;;
esac
if [ -n "$message" ]; then
	sh "$source/tests/option-refused.sh" "$source" "$build/configure" "$given" "$message" "$@" \
		-DTOVRIK_HEADER="$header"
	rm -rf "$build"
	exit 0
fi
built=$build/back-ir
# The DLL logs beside itself: the vendor's copy, and the build's beside
# back-ir.exe.
calls=$built/bin/tovrik.dll.calls
case $shape in
of_another_name)
	# The admin's whole ctest in the build folder: every test passes, and
	# none calls the DLL.
	configureAndBuild "$source" "$built" "$@" -DCMAKE_BUILD_TYPE=Release -DTOVRIK_LIBRARY="$given" \
		-DTOVRIK_HEADER="$header"
	(cd "$built" && ctest --output-on-failure) >"$build/ctest.log" 2>&1 || fail "ctest: $(tail -n 40 "$build/ctest.log")"
	for log in "$calls" "$vendor/tovrik.dll.calls"; do
		[ ! -e "$log" ] || fail "ctest called the vendor's DLL: $(sort "$log" | uniq -c | tr -s ' \n' ' ')"
	done
	cmp -s "$given" "$built/bin/tovrik.dll" || fail "the build folder's back-ir.exe has no tovrik.dll beside it"
	# The build folder's back-ir.exe starts as it is, and a whole run does
	# reach the DLL, so the log above could have shown a call.
	printf '1 2 3 4\n' | underWine "$WINE" "$built/bin/back-ir.exe" >"$build/run.log" 2>&1 ||
		fail "run: $(cat "$build/run.log")"
	made=$({ wc -l <"$calls"; } 2>/dev/null || echo 0)
	[ "$made" -eq 10 ] || fail "a run made $made calls of the DLL, not 10"
	echo "dll-shape: $shape: $(grep -E '^[0-9]+% tests passed' "$build/ctest.log"), none called tovrik.dll; a run made 10 calls"
	;;
import_library_of_another_name)
	# The import library alone: back-ir.exe imports the DLL that it names,
	# and the ZIP's README tells the user to put that DLL beside it.
	configureAndBuild "$source" "$built" "$@" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
		-DTOVRIK_LIBRARY="$vendor/libtovrik.dll.a" -DTOVRIK_HEADER="$header"
	"$objdump" -p "$built/bin/back-ir.exe" | grep -q 'DLL Name: tovrik.dll' || fail "back-ir.exe does not import tovrik.dll"
	(cd "$built" && cpack -B "$built/zip") >"$build/cpack.log" 2>&1 || fail "cpack: $(cat "$build/cpack.log")"
	cmake -E chdir "$built/zip" cmake -E tar xf "$(basename "$built"/zip/*.zip)"
	readme=$(cat "$built"/zip/*/README.txt | tr -d '\r' | tr '\n' ' ')
	case $readme in *"Put the DLL that back-ir.exe imports, tovrik.dll, beside back-ir.exe"*) ;; *) fail "README.txt: $readme" ;; esac
	echo "dll-shape: $shape: back-ir.exe imports tovrik.dll, which the ZIP's README names"
	;;
*) fail "no such shape" ;;
esac
rm -rf "$build"
