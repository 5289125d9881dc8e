#!/bin/sh
# Builds a library with all four operations in the folder BUILD, with the
# given C compiler (another architecture's, say), and checks that configure
# refuses it as TOVRIK_LIBRARY with MESSAGE (after the library's path).
# Skipped when the compiler is missing.
# usage: refused-library.sh SOURCE BUILD COMPILER FILE-NAME MESSAGE [CONFIGURE-OPTION...]
set -eu
source=$1 build=$2 compiler=$3 name=$4 message=$5
shift 5
command -v "$compiler" >/dev/null || { echo "refused-library: $compiler missing, skipped"; exit 77; }
rm -rf "$build"
mkdir -p "$build"
"$compiler" -shared -fPIC -o "$build/$name" "$source/tests/recorder/recorder.c" 2>"$build.log" ||
	{ echo "refused-library: $compiler cannot build the library: $(cat "$build.log")" >&2; exit 1; }
rm -f "$build.log"
status=0
sh "$source/tests/option-refused.sh" "$source" "$build/configure" "$build/$name" "$message" "$@" ||
	status=$?
rm -rf "$build"
exit "$status"
