#!/bin/sh
# Makes a robot library of the shape SHAPE in the folder BUILD, as vendors
# ship them, and configures back-ir against it through TOVRIK_LIBRARY. With
# MESSAGE, configure must refuse it and say MESSAGE after its path; without,
# configure, build and install must pass and the built and the installed
# back-ir start against it.
# usage: library-shape.sh SOURCE BUILD CC SHAPE [MESSAGE]
set -eu
source=$1 build=$2 cc=$3 shape=$4 message=${5:-}
fail() { echo "library-shape: $shape: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
rm -rf "$build"
mkdir -p "$build"
# library FILE [CC-OPTION...]: the recorder's four operations, as FILE.
library() {
	file=$1
	shift
	mkdir -p "$(dirname "$file")"
	"$cc" -shared -fPIC "$@" -o "$file" "$source/tests/recorder/recorder.c" 2>"$build/cc.log" ||
		fail "$cc cannot build the library: $(cat "$build/cc.log")"
}
sdk=$build/sdk name=libpc-side-tovrik-library.so
case $shape in
soname_link_beside | soname_link_missing)
	library "$sdk/$name" -Wl,-soname,$name.2
	[ "$shape" = soname_link_missing ] || ln -s $name "$sdk/$name.2"
	given=$sdk/$name
	;;
link_chain_into_another_folder | link_chain_without_soname_link)
	library "$sdk/real/librobots.so.3.1" -Wl,-soname,librobots.so.3
	[ "$shape" = link_chain_without_soname_link ] || ln -s librobots.so.3.1 "$sdk/real/librobots.so.3"
	mkdir "$sdk/lib"
	ln -s ../real/librobots.so.3.1 "$sdk/lib/librobots.so"
	given=$sdk/lib/librobots.so
	;;
debugging_information_only)
	library "$build/full.so" -Wl,-soname,$name
	mkdir "$sdk"
	objcopy --only-keep-debug "$build/full.so" "$sdk/$name"
	ln -s $name "$sdk/$name.debug"
	given=$sdk/$name
	;;
operation_as_data)
	printf 'int waitForUpdate = 0;\n' >"$build/data.c"
	mkdir "$sdk"
	"$cc" -shared -fPIC -DRECORDER_OMIT=3 -o "$sdk/$name" "$source/tests/recorder/recorder.c" "$build/data.c"
	given=$sdk/$name
	;;
x32_abi)
	# No C library of that ABI here: four empty operations.
	printf 'void startCommunication(int *a, int n) {}\nvoid turnOnBackIR(int r) {}\n' >"$build/x32.c"
	printf 'int waitForUpdate(int r, int t) { return 0; }\nvoid stopCommunication(void) {}\n' >>"$build/x32.c"
	mkdir "$sdk"
	"$cc" -mx32 -shared -fPIC -nostdlib -o "$sdk/$name" "$build/x32.c" 2>/dev/null ||
		{ echo "library-shape: $cc cannot build for x32, skipped"; exit 77; }
	given=$sdk/$name
	;;
big_endian)
	library "$sdk/$name"
	# The identification byte that says the byte order.
	printf '\002' | dd of="$sdk/$name" bs=1 seek=5 conv=notrunc 2>/dev/null
	given=$sdk/$name
	;;
fifo)
	mkdir "$sdk"
	mkfifo "$sdk/$name"
	given=$sdk/$name
	;;
semicolon_in_path) given="$sdk/vendor;lib/$name" && library "$given" ;;
backslash_in_path) given="$sdk/vendor\\lib/$name" && library "$given" ;;
bracket_in_path) given="$sdk/vendor]==]lib/$name" && library "$given" ;;
line_end_in_path) given="$sdk/vendor
lib/$name" && library "$given" ;;
*) fail "no such shape" ;;
esac
if [ -n "$message" ]; then
	sh "$source/tests/option-refused.sh" "$source" "$build/configure" "$given" "$message"
else
	# A closing bracket in the build folder's path too.
	built=$build/back-ir
	[ "$shape" = bracket_in_path ] && built=$build/back-ir]==]
	configureAndBuild "$source" "$built" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOVRIK_LIBRARY="$given"
	startsWithoutInput "$built/bin/back-ir"
	cmake --install "$built" --prefix "$build/prefix" >"$build/log" 2>&1 || fail "install: $(cat "$build/log")"
	startsWithoutInput "$build/prefix/bin/back-ir"
	echo "library-shape: $shape: accepted, and the built and the installed back-ir start against it"
fi
rm -rf "$build"
