#!/bin/sh
# Checks what back-ir and the simulator need at run time and what the
# simulator exports: the C library only, and exactly the four operations.
# usage: [NM=CROSS-NM] linkage.sh BACK-IR RECORDED [SIMULATOR]
#   (RECORDED: the robot library's name that the build recorded, its soname
#   or file name; no SIMULATOR: back-ir is linked against another library;
#   NM: the nm that reads the target's objects, for a cross-build)
set -u
program=$1 recorded=$2 library=${3:-}
nm=${NM:-nm}
status=0
fail() { echo "linkage: $*" >&2; status=1; }

# The robot library by the name that the build recorded; nothing else but
# the C library, which on ARM includes its dynamic loader (it holds the
# stack protector's guard).
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
# What a file needs, but the loader, on one line.
neededBesidesLoader() { needed "$1" | grep -v '^ld-linux' | sort | tr '\n' ' '; }
expected=$(printf '%s\n' libc.so.6 "$recorded" | sort | tr '\n' ' ')
[ "$(neededBesidesLoader "$program")" = "$expected" ] ||
	fail "$program needs: $(neededBesidesLoader "$program")(not $expected)"
runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
# An empty entry would make the loader search the current folder.
if [ -n "$runpath" ]; then
	case ":$runpath:" in *::*) fail "$program has an empty RUNPATH entry: '$runpath'" ;; esac
fi
readelf -d "$program" | grep -q '(RPATH)' && fail "$program has an RPATH, which LD_LIBRARY_PATH cannot override"
"$nm" -D --undefined-only "$program" | grep -E '__cxa_atexit|ios_base4Init' && fail "$program has exit or start-up hooks"

if [ -n "$library" ]; then
	[ -n "$runpath" ] || fail "$program has no RUNPATH to find the simulator"
	[ "$(neededBesidesLoader "$library")" = "libc.so.6 " ] || fail "$library needs: $(neededBesidesLoader "$library")"
	exported=$("$nm" -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
	[ "$exported" = "startCommunication stopCommunication turnOnBackIR waitForUpdate " ] ||
		fail "$library exports: $exported"
	"$nm" -D --undefined-only "$library" | grep -E '__cxa_atexit|ios_base4Init' && fail "$library has exit or start-up hooks"
fi
"$nm" "$program" ${library:+"$library"} 2>/dev/null | grep '_GLOBAL__sub_I' && fail "static constructors present"

[ "$status" -eq 0 ] && echo "linkage: C library only${library:+, four operations exported}"
exit "$status"
