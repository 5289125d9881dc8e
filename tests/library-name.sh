#!/bin/sh
# Builds a library with all four operations and no soname under FILE-NAME,
# builds back-ir against it through TOVRIK_LIBRARY, and checks that back-ir
# records the library by that file name, in the build, the man page and the
# package (never by the build machine's path), and finds it at run time.
# usage: library-name.sh SOURCE BUILD CC FILE-NAME
set -eu
source=$1 build=$2 cc=$3 name=$4
fail() { echo "library-name: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
rm -rf "$build"
mkdir -p "$build/vendor"
"$cc" -shared -fPIC -o "$build/vendor/$name" "$source/tests/recorder/recorder.c"
readelf -d "$build/vendor/$name" | grep -q SONAME && fail "the library was given a soname"
configureAndBuild "$source" "$build/back-ir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	-DTOVRIK_LIBRARY="$build/vendor/$name"
program=$build/back-ir/bin/back-ir
[ "$(robotLibrary "$program")" = "$name" ] || fail "back-ir needs '$(robotLibrary "$program")', not '$name'"
out=$(printf '1 2 3 4\n' | timeout 120 env -i RECORDER_UNREACHABLE=2 "$program" | tr -d '\r')
case $out in *"cannot reach robot 2") ;; *) fail "back-ir ran: $out" ;; esac
# The installed man page names the library by that name too, as the copy
# installed with back-ir, and names no folder of the build machine.
cmake --install "$build/back-ir" --prefix "$build/prefix" >"$build/log" 2>&1 || fail "install: $(cat "$build/log")"
named=$(gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" |
	awk '/^\.SH FILES/ { files = 1 } files && previous == ".TP" { print; exit } { previous = $0 }' |
	sed -e 's/^\.I //' -e 's/\\[:%]//g' -e 's/\\-/-/g' -e 's/\\ / /g')
case $named in
"$build/prefix/"*/"$name") ;;
*) fail "the man page's FILES names '$named', not $name below the prefix" ;;
esac
gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" | sed -e 's/\\[:%]//g' -e 's/\\-/-/g' -e 's/\\ / /g' | grep -qF "$build/vendor" &&
	fail "the man page names the build machine's folder $build/vendor"
# and nowhere the simulator's name, where the library has another.
case $name in
libpc-side-tovrik-library.so*) ;;
*) gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" | sed -e 's/\\[:%]//g' -e 's/\\-/-/g' |
	grep -q libpc-side-tovrik-library && fail "the man page names libpc-side-tovrik-library" ;;
esac
# The package: with a tool that makes it missing, everything above was
# checked, and the test is skipped, naming the tool, rather than passed.
requireTools library-name cpack dpkg-deb dpkg-shlibdeps file
requirePackable library-name "$build"
(cd "$build/back-ir" && cpack -B packages) >"$build/log" 2>&1 || fail "cpack: $(cat "$build/log")"
dpkg-deb -x "$build"/back-ir/packages/*.deb "$build/root"
[ "$(robotLibrary "$build/root/usr/bin/back-ir")" = "$name" ] ||
	fail "the packaged back-ir needs '$(robotLibrary "$build/root/usr/bin/back-ir")'"
rm -rf "$build"
echo "library-name: back-ir records $name by its file name, the man page names it, in the package too, and back-ir runs against it"
