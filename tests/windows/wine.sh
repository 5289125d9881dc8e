#!/bin/sh
# Starts or stops the Wine that the Windows tests run under, with its prefix
# in the build folder, made for the build's architecture, and Wine's loader
# for it. A persistent wineserver and a booted prefix keep each run quick,
# and keep Wine's background processes from holding a captured pipe open;
# their output goes to /dev/null or a file for the same reason.
# usage: wine.sh start|stop PREFIX win64|win32 LOADER
set -u
export WINEPREFIX="$2" WINEARCH="$3" WINEDEBUG=-all
loader=$4
command -v "$loader" >/dev/null ||
	{ echo "wine: $loader missing: install Debian's wine64 for 64-bit Windows, wine32:i386 for 32-bit" >&2; exit 1; }
case $1 in
start)
	mkdir -p "$WINEPREFIX"
	wineserver -p </dev/null >/dev/null 2>&1
	# Wine's own words, kept in a file rather than a pipe that its
	# background processes would hold open, are what a failure shows.
	"$loader" wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1 ||
		{ echo "wine: wineboot failed for $WINEPREFIX with $loader: $(cat "$WINEPREFIX.log")" >&2; exit 1; }
	rm -f "$WINEPREFIX.log"
	echo "wine: $("$loader" --version 2>/dev/null) ready in $WINEPREFIX ($WINEARCH)"
	;;
stop)
	wineserver -k </dev/null >/dev/null 2>&1
	echo "wine: stopped"
	;;
*)
	echo "wine: usage: wine.sh start|stop PREFIX win64|win32 LOADER, not '$1'" >&2
	exit 2
	;;
esac
