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
work=$build
# library FILE [CC-OPTION...]: the recorder's four operations, as FILE.
library() {
	file=$1
	shift
	mkdir -p "$(dirname "$file")"
	"$cc" -shared -fPIC "$@" -o "$file" "$source/tests/recorder/recorder.c" 2>"$build/cc.log" ||
		fail "$cc cannot build the library: $(cat "$build/cc.log")"
}
sdk=$build/sdk name=libpc-side-tovrik-library.so
# Configure options of the shape's own, from here on the arguments.
set --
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
dependency_* | newer_c_library)
	# librobots.so.3 needs libvendorusb.so.1, as SDKs with a USB or runtime
	# library of their own do; a RUNPATH of $ORIGIN in one of them.
	printf 'int vendorUsbOpen(void) { return 0; }\n' >"$build/usb.c"
	printf 'int vendorUsbOpen(void);\nint tovrikInit(void) { return vendorUsbOpen(); }\n' >"$build/use.c"
	mkdir -p "$build/elsewhere"
	"$cc" -shared -fPIC -Wl,-soname,libvendorusb.so.1 -o "$build/elsewhere/libvendorusb.so.1" "$build/usb.c"
	needed=$build/elsewhere/libvendorusb.so.1
	if [ "$shape" = newer_c_library ]; then
		# A C library of the same soname that defines a version this one
		# lacks, linked in before the real one.
		printf 'int tovrikNewer(void) { return 0; }\n' >"$build/newer.c"
		printf 'GLIBC_2.99 { global: tovrikNewer; local: *; };\n' >"$build/newer.map"
		"$cc" -shared -fPIC -nostdlib -Wl,-soname,libc.so.6 -Wl,--version-script,"$build/newer.map" \
			-o "$build/elsewhere/libc.so.6" "$build/newer.c"
		printf 'int tovrikNewer(void);\nint tovrikInit(void) { return tovrikNewer(); }\n' >"$build/use.c"
		needed=$build/elsewhere/libc.so.6
	fi
	if [ "$shape" = dependency_beside_with_origin_runpath ]; then
		# shellcheck disable=SC2016
		library "$sdk/librobots.so.3" -Wl,-soname,librobots.so.3 '-Wl,--enable-new-dtags,-rpath,$ORIGIN' \
			"$build/use.c" "$needed"
	else
		library "$sdk/librobots.so.3" -Wl,-soname,librobots.so.3 "$build/use.c" "$needed"
	fi
	ln -s librobots.so.3 "$sdk/librobots.so"
	[ "$shape" = dependency_nowhere ] || [ "$shape" = newer_c_library ] ||
		cp "$build/elsewhere/libvendorusb.so.1" "$sdk/"
	# The verdict does not depend on the environment of whoever configures.
	[ "$shape" = dependency_beside_without_runpath ] && export LD_LIBRARY_PATH="$sdk"
	given=$sdk/librobots.so
	;;
linker_script | linker_script_naming_two)
	library "$sdk/librobots.so.3" -Wl,-soname,librobots.so.3
	if [ "$shape" = linker_script ]; then
		printf '/* GNU ld script */\nINPUT(librobots.so.3)\n' >"$sdk/librobots.so"
	else
		printf 'GROUP ( librobots.so.3 libvendorusb.so.1 )\n' >"$sdk/librobots.so"
	fi
	given=$sdk/librobots.so
	;;
reads_input_when_loaded | writes_output_when_loaded)
	# A constructor that reads a settings line, or prints a banner.
	if [ "$shape" = reads_input_when_loaded ]; then
		printf '#include <stdio.h>\n__attribute__((constructor)) static void settings(void) { char line[64]; if (!fgets(line, sizeof line, stdin)) return; }\n' >"$build/load.c"
	else
		printf '#include <stdio.h>\n__attribute__((constructor)) static void banner(void) { fputs("Tovrik SDK 3.1\\n", stdout); fflush(stdout); }\n' >"$build/load.c"
	fi
	library "$sdk/$name" "$build/load.c"
	given=$sdk/$name
	;;
vendor_header_*)
	# The vendor's header beside the library: back-ir's declarations under
	# a guard of its own, or with turnOnBackIR taking a 64-bit address.
	library "$sdk/$name"
	sed 's/PC_SIDE_TOVRIK_LIBRARY_H/TOVRIK_H/' "$source/robot-library/pc-side-tovrik-library.h" >"$sdk/tovrik.h"
	if [ "$shape" = vendor_header_with_another_type ]; then
		sed -i 's/turnOnBackIR(int32_t robotAddress)/turnOnBackIR(int64_t robotAddress)/' "$sdk/tovrik.h"
		export REFUSED="TOVRIK_HEADER: '$sdk/tovrik.h'"
	fi
	set -- -DTOVRIK_HEADER="$sdk/tovrik.h"
	given=$sdk/$name
	;;
vendor_update)
	library "$sdk/librobots.so.3" -Wl,-soname,librobots.so.3
	ln -s librobots.so.3 "$sdk/librobots.so"
	given=$sdk/librobots.so
	;;
*) fail "no such shape" ;;
esac
case $message in
"start: "*)
	# Accepted at configure; the start test must catch what the library
	# does to the standard streams, and say so.
	configureAndBuild "$source" "$build/back-ir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOVRIK_LIBRARY="$given"
	said=$( (fail() { echo "$*"; exit 1; } && startsAndStops "$build/back-ir/bin/back-ir") || true)
	case $said in
	*"${message#start: }"*) echo "library-shape: $shape: the start is refused: $said" ;;
	*) fail "the start test said: '$said', not '${message#start: }'" ;;
	esac
	;;
?*)
	sh "$source/tests/option-refused.sh" "$source" "$build/configure" "$given" "$message" "$@"
	;;
*)
	# A closing bracket in the build folder's path too.
	built=$build/back-ir
	[ "$shape" = bracket_in_path ] && built=$build/back-ir]==]
	configureAndBuild "$source" "$built" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOVRIK_LIBRARY="$given" "$@"
	startsAndStops "$built/bin/back-ir"
	cmake --install "$built" --prefix "$build/prefix" >"$build/log" 2>&1 || fail "install: $(cat "$build/log")"
	startsAndStops "$build/prefix/bin/back-ir"
	if [ "$shape" = vendor_update ]; then
		case $sdk in
		*]*)
			echo "library-shape: $shape: CMake cannot split its list of configure dependencies where a path holds a ']', as '$sdk' does; the update is skipped"
			exit 77
			;;
		esac
		# The vendor's next release, with old file times as unpacked from
		# its archive: the next build configures again and records it.
		library "$sdk/librobots.so.4" -Wl,-soname,librobots.so.4
		touch -d @1000000000 "$sdk/librobots.so.4"
		ln -sfn librobots.so.4 "$sdk/librobots.so"
		cmake --build "$built" >"$build/log" 2>&1 || fail "build after the update: $(cat "$build/log")"
		[ "$(robotLibrary "$built/bin/back-ir")" = librobots.so.4 ] ||
			fail "after the update back-ir needs $(robotLibrary "$built/bin/back-ir")"
		cmake --install "$built" --prefix "$build/prefix" >"$build/log" 2>&1 || fail "install: $(cat "$build/log")"
		gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" | grep -q 'librobots\.so\.4' ||
			fail "after the update the man page names: $(gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" | grep -o 'librobots[^ ]*' | sort -u)"
		startsAndStops "$build/prefix/bin/back-ir"
	fi
	echo "library-shape: $shape: accepted, and the built and the installed back-ir start against it"
	;;
esac
rm -rf "$build"
