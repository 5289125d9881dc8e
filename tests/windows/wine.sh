#!/bin/sh
# Starts or stops the Wine that the Windows tests run under, with the
# settings that tests/windows/CMakeLists.txt gives it: its prefix in the
# build folder, made for the build's architecture, Wine's loader for it
# ($WINE), and a home and XDG folders of its own there too, which it makes
# at the start; at the stop, the folder in /tmp where Wine's server kept
# its socket goes too (/tmp/wine-XXXXXX/server-DEVICE-INODE, the prefix's
# device and inode in hexadecimal; the outer folder only once empty, since
# another prefix's server may share it). A persistent wineserver and a booted prefix keep each run quick, and
# keep Wine's background processes from holding a captured pipe open;
# their output goes to /dev/null or a file for the same reason.
# usage: WINE=LOADER [WINE'S VARIABLES] wine.sh start|stop
set -u
command -v "$WINE" >/dev/null ||
	{ echo "wine: $WINE missing: install Debian's wine64 for 64-bit Windows, wine32:i386 for 32-bit" >&2; exit 1; }
case ${1:-} in
start)
	mkdir -p "$WINEPREFIX" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
	wineserver -p </dev/null >/dev/null 2>&1
	# Wine's own words, kept in a file rather than a pipe that its
	# background processes would hold open, are what a failure shows.
	"$WINE" wineboot -i </dev/null >"$WINEPREFIX.log" 2>&1 ||
		{ echo "wine: wineboot failed for $WINEPREFIX with $WINE: $(cat "$WINEPREFIX.log")" >&2; exit 1; }
	rm -f "$WINEPREFIX.log"
	echo "wine: $("$WINE" --version 2>/dev/null) ready in $WINEPREFIX ($WINEARCH)"
	;;
stop)
	wineserver -k </dev/null >/dev/null 2>&1
	wineserver -w </dev/null >/dev/null 2>&1
	server=server-$(stat -c %D "$WINEPREFIX")-$(printf '%x' "$(stat -c %i "$WINEPREFIX")")
	for folder in /tmp/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
		[ -d "$folder" ] || continue
		rm -rf "$folder"
		rmdir "$(dirname "$folder")" 2>/dev/null || :
	done
	echo "wine: stopped"
	;;
*)
	echo "wine: usage: wine.sh start|stop, not '${1:-}'" >&2
	exit 2
	;;
esac
