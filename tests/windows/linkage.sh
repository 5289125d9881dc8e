#!/bin/sh
# Checks the import and export tables of the Windows build: back-ir.exe
# imports the robot library and the C runtime (and KERNEL32, which every
# program does) and loads nothing by hand; the simulator's DLL imports the
# same but the robot library, and exports exactly the four operations.
# usage: linkage.sh OBJDUMP BACK-IR.EXE [SIMULATOR.DLL]
set -u
objdump=$1 program=$2 library=${3:-}
status=0
fail() { echo "linkage: $*" >&2; status=1; }
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' '; }

[ "$(imports "$program")" = "kernel32.dll libpc-side-tovrik-library.dll msvcrt.dll " ] ||
	fail "$program imports: $(imports "$program")"
"$objdump" -p "$program" | grep -qE 'LoadLibrary|GetProcAddress' && fail "$program loads libraries by hand"
if [ -n "$library" ]; then
	[ "$(imports "$library")" = "kernel32.dll msvcrt.dll " ] || fail "$library imports: $(imports "$library")"
	exported=$("$objdump" -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
		sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
	[ "$exported" = "startCommunication stopCommunication turnOnBackIR waitForUpdate " ] ||
		fail "$library exports: $exported"
fi
[ "$status" -eq 0 ] && echo "linkage: $(basename "$program") imports $(imports "$program")${library:+; $(basename "$library") exports the four operations}"
exit "$status"
