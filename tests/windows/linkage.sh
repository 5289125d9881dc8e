#!/bin/sh
# Checks the import and export tables and the security marks of the
# Windows build: back-ir.exe imports the robot library by the name that the
# build recorded, and the C runtime
# (and KERNEL32, which every program does) and loads nothing by hand; the
# simulator's DLL imports the same but the robot library, and exports
# exactly the four operations; both are marked for address-space
# randomisation and no-execute data.
# usage: [OBJECT=MAIN.OBJ] linkage.sh OBJDUMP BACK-IR.EXE RECORDED [SIMULATOR.DLL]
set -u
objdump=$1 program=$2 recorded=$3 library=${4:-}
status=0
fail() { echo "linkage: $*" >&2; status=1; }
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' '; }

expected=$(printf '%s\n' kernel32.dll msvcrt.dll "$recorded" | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
[ "$(imports "$program")" = "$expected" ] || fail "$program imports: $(imports "$program")(not $expected)"
# 32-bit MinGW's start-up code (crtbegin) looks up libgcc's DLL by hand, for
# DWARF-2 unwinding; there the check is on back-ir's own code alone.
if "$objdump" -f "$program" | grep -q 'pei-i386'; then
	[ -z "${OBJECT:-}" ] || ! "$objdump" -t "$OBJECT" | grep -qE 'LoadLibrary|GetProcAddress' ||
		fail "$program loads libraries by hand"
else
	"$objdump" -p "$program" | grep -qE 'LoadLibrary|GetProcAddress' && fail "$program loads libraries by hand"
fi
# Address-space randomisation and no-execute data, as MinGW's linker marks
# them by default; high-entropy randomisation too in a 64-bit program.
marks() { "$objdump" -p "$1" | sed -n '/^DllCharacteristics/,/^[A-Z]/s/^[[:space:]]\{2,\}\([A-Z_]*\)$/\1/p' | sort | tr '\n' ' '; }
for file in "$program" ${library:+"$library"}; do
	wanted="DYNAMIC_BASE NX_COMPAT "
	"$objdump" -f "$file" | grep -q 'pei-x86-64' && wanted="DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT "
	[ "$(marks "$file")" = "$wanted" ] || fail "$file is marked: $(marks "$file"), not: $wanted"
done
if [ -n "$library" ]; then
	[ "$(imports "$library")" = "kernel32.dll msvcrt.dll " ] || fail "$library imports: $(imports "$library")"
	# Each row of the table ends with its name (binutils 2.44 puts the
	# ordinal and hint before it, 2.40 only the index).
	exported=$("$objdump" -p "$library" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
		awk '/^[[:space:]]*\[ *[0-9]+\]/ { print $NF }' | sort | tr '\n' ' ')
	[ "$exported" = "startCommunication stopCommunication turnOnBackIR waitForUpdate " ] ||
		fail "$library exports: $exported"
fi
[ "$status" -eq 0 ] && echo "linkage: $(basename "$program") imports $(imports "$program")${library:+; $(basename "$library") exports the four operations}"
exit "$status"
