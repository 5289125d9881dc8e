#!/bin/sh
# Starts or stops the Wine that the Windows tests run under, with its prefix
# in the build folder. A persistent wineserver and a booted prefix keep each
# run quick, and keep Wine's background processes from holding a captured
# pipe open; their output goes to /dev/null for the same reason.
# usage: wine.sh start|stop PREFIX
set -u
export WINEPREFIX=$2 WINEDEBUG=-all
command -v wine >/dev/null || { echo "wine: wine missing (Debian package wine)" >&2; exit 1; }
case $1 in
start)
	mkdir -p "$WINEPREFIX"
	wineserver -p </dev/null >/dev/null 2>&1
	wineboot -i </dev/null >/dev/null 2>&1 || { echo "wine: wineboot failed for $WINEPREFIX" >&2; exit 1; }
	echo "wine: $(wine --version 2>/dev/null) ready in $WINEPREFIX"
	;;
stop)
	wineserver -k </dev/null >/dev/null 2>&1
	echo "wine: stopped"
	;;
esac
