#!/bin/sh
# Checks what back-ir and the simulator need at run time and what the
# simulator exports: the C library only, and exactly the four operations.
# usage: linkage.sh BACK-IR LIBRARY
set -u
program=$1 library=$2
status=0
fail() { echo "linkage: $*" >&2; status=1; }

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' '; }

[ "$(needed "$program")" = "libc.so.6 libpc-side-tovrik-library.so " ] ||
	fail "$program needs: $(needed "$program")"
[ "$(needed "$library")" = "libc.so.6 " ] || fail "$library needs: $(needed "$library")"
readelf -d "$program" | grep -q '(RUNPATH)' || fail "$program has no RUNPATH"
readelf -d "$program" | grep -q '(RPATH)' && fail "$program has an RPATH, which LD_LIBRARY_PATH cannot override"

exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exported" = "startCommunication stopCommunication turnOnBackIR waitForUpdate " ] ||
	fail "$library exports: $exported"

hooks=$(nm -D --undefined-only "$program" "$library" | grep -E '__cxa_atexit|ios_base4Init|_GLOBAL__sub_I')
[ -z "$hooks" ] || fail "start-up or exit hooks: $hooks"
nm "$program" "$library" 2>/dev/null | grep -q '_GLOBAL__sub_I' && fail "static constructors present"

[ "$status" -eq 0 ] && echo "linkage: C library only, four operations exported"
exit "$status"
