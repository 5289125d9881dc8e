# What the shell tests share, sourced by them; fail(), which some of these
# call, is each test's own.

# cpack ...: CPack under a UTF-8 locale, which it needs to pack a build
# folder whose path is not ASCII (it converts paths with the C library's
# locale, and fails with "Can't lstat" without one). A machine may have no
# locale set at all.
cpack() { LC_ALL=C.UTF-8 command cpack "$@"; }

# requireTools TEST TOOL...: skips the test TEST (exit 77), naming the tool,
# unless every TOOL is on the PATH.
requireTools() {
	requiredBy=$1
	shift
	for required in "$@"; do
		command -v "$required" >/dev/null || { echo "$requiredBy: $required missing, skipped"; exit 77; }
	done
}

# requirePackable TEST FOLDER: skips the test TEST (exit 77), saying why,
# where FOLDER (a build folder) has a path that CPack cannot pack from: one
# holding a ']', which CPack's list of projects cannot carry.
requirePackable() {
	case $2 in
	*]*) echo "$1: CPack cannot pack from '$2', whose path holds a ']', skipped"; exit 77 ;;
	esac
}

# builtPackage TEST BUILD FILE: the package FILE that the build's package
# step made in BUILD (cpack --preset, as the workflows run it, or cpack in
# BUILD), into $package. Skips the test TEST where there is none, saying
# how to make it.
builtPackage() {
	package=$2/$3
	if [ ! -f "$package" ]; then
		echo "$1: no $3 in $2: make it with cpack --preset NAME, as the workflow's package step does, or cpack in the build folder; skipped"
		exit 77
	fi
}

# holdsTheBuilds PACKED BUILT: fails unless the program PACKED, taken from
# $package, is the build's BUILT, as CPack strips it: for an ELF program the
# same build ID; otherwise the same bytes as BUILT stripped by $STRIP at the
# release's time, $RELEASE_EPOCH, where they are given. (CPack replaces a
# package only where its bytes change, so its time tells nothing.)
holdsTheBuilds() {
	packedId=$(readelf -n "$1" 2>/dev/null | sed -n 's/^ *Build ID: //p')
	if [ -n "$packedId" ]; then
		[ "$packedId" = "$(readelf -n "$2" 2>/dev/null | sed -n 's/^ *Build ID: //p')" ] && return
	elif [ -n "${STRIP:-}" ]; then
		SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$RELEASE_EPOCH} "$STRIP" -o "$work/stripped" "$2" && cmp -s "$1" "$work/stripped" && return
	fi
	fail "$package holds another ${2##*/} than $2: make the package again (cpack)"
}

# underWine [VARIABLE=VALUE...] PROGRAM [ARGUMENT...]: runs PROGRAM (Wine's
# loader $WINE, say) for at most 120 s in a scrubbed environment that holds
# the given variables and Wine's own, as tests/windows/CMakeLists.txt hands
# them to every Windows test: the prefix and its architecture, HOME and the
# XDG folders in the build folder, so that Wine writes nothing to the
# user's home, and its locale.
underWine() {
	timeout 120 env -i WINEPREFIX="$WINEPREFIX" WINEARCH="$WINEARCH" WINEDEBUG=-all HOME="$HOME" \
		XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME" \
		WINEDLLOVERRIDES="$WINEDLLOVERRIDES" LC_ALL="$LC_ALL" PATH=/usr/bin:/bin "$@"
}

# dialogue ROBOT: back-ir's whole output for four entries with robot ROBOT
# unreachable: the four prompts and its failure line.
dialogue() {
	printf '\r\nInsert the robot address 0: \r\nInsert the robot address 1: \r\nInsert the robot address 2: '
	printf '\r\nInsert the robot address 3: cannot reach robot %s\r\n' "$1"
}

# nextRelease VERSION: the version after VERSION (MAJOR.MINOR.PATCH), its
# patch level one higher.
nextRelease() { echo "$1" | awk -F. '{ printf "%s.%s.%d\n", $1, $2, $3 + 1 }'; }

# quoted VALUE: VALUE as one word of sh, in single quotes.
quoted() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# needed FILE: the libraries that the ELF file FILE records, one a line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# robotLibrary FILE: the one library besides the C library that FILE records.
robotLibrary() { needed "$1" | grep -v '^libc\.so'; }

# configureAndBuild SOURCE BUILD [CMAKE-OPTION...]: configures SOURCE into
# BUILD with Ninja and builds it; fails with the log of the step that failed.
configureAndBuild() {
	configuredSource=$1 configured=$2
	shift 2
	cmake -S "$configuredSource" -B "$configured" -G Ninja "$@" >"$configured.log" 2>&1 ||
		fail "configure with $*: $(cat "$configured.log")"
	cmake --build "$configured" >"$configured.log" 2>&1 || fail "build with $*: $(cat "$configured.log")"
	rm -f "$configured.log"
}

# startsAndStops PROGRAM [WRAPPER...]: runs PROGRAM (through WRAPPER, an
# emulator, if given) from its folder in a scrubbed environment, with three
# of the four entries and then the end of the input: it must load its robot
# library, every symbol bound, show the four prompts, read the three
# entries, say that the input ended and exit 1, having sent nothing to a
# robot. The dialogue is compared byte for byte, so that a library that
# reads or writes the standard streams when it is loaded is caught here.
# The captures lie in $work, at most about a megabyte each. Fails with what
# the program did instead.
startsAndStops() {
	started=$1
	shift
	startedOut=$work/started.out startedErr=$work/started.err
	startedStatus=0
	# Started from its folder by a name without '=', which env would take
	# for a variable's.
	printf '201 202 203\n' | (
		cd "$(dirname "$started")" && ulimit -f 2048 &&
			exec timeout 120 env -i "$@" ./"$(basename "$started")"
	) >"$startedOut" 2>"$startedErr" || startedStatus=$?
	startedWanted=$work/started.wanted
	printf '\r\nInsert the robot address %s: ' 0 1 2 3 >"$startedWanted"
	if cmp -s "$startedWanted" "$startedOut" && [ "$startedStatus" -eq 1 ] &&
		printf 'back-ir: input ended after 3 of 4 robot addresses; nothing was sent to the robots\n' |
		cmp -s - "$startedErr"; then
		rm -f "$startedOut" "$startedErr" "$startedWanted"
		return
	fi
	startedWhat=""
	startedStart=$(head -c 2 "$startedOut" | od -An -c | tr -d ' \n')
	if [ -s "$startedOut" ] && [ "$startedStart" != '\r\n' ]; then
		startedWhat="; something wrote to standard output before the first prompt (the robot library, when it was loaded?)"
	elif grep -q 'input ended after [0-2] of 4' "$startedErr"; then
		startedWhat="; it read fewer than the 3 entries it was given: something else read standard input (the robot library, when it was loaded?)"
	elif [ -s "$startedErr" ] && ! grep -q '^back-ir: ' "$startedErr"; then
		startedWhat="; something else wrote to standard error"
	fi
	fail "$started, given 3 entries: status $startedStatus, output '$(head -c 400 "$startedOut" | od -An -c | tr -s ' \n' ' ')', errors '$(head -c 2000 "$startedErr")'$startedWhat"
}

# uninstallsAll PREFIX [UNINSTALL-COMMAND...]: runs the uninstall that an
# install into PREFIX put there (or the command given, such as the
# documents' line), which must leave PREFIX empty; fails with what it left.
uninstallsAll() {
	uninstalled=$1
	shift
	[ $# -gt 0 ] || set -- cmake -P "$uninstalled/share/back-ir/uninstall.cmake"
	"$@" >"$work/uninstall.log" 2>&1 || fail "uninstall: $(cat "$work/uninstall.log")"
	uninstalledLeft=$(find "$uninstalled" -mindepth 1)
	[ -z "$uninstalledLeft" ] || fail "the uninstall leaves: $uninstalledLeft"
}

# workFolder BUILD: makes the test's own folder, $work, inside BUILD (where
# a program installed there may run, as it may not from a noexec TMPDIR),
# removed on the script's exit.
workFolder() {
	work=$(mktemp -d "$1/test-work.XXXXXX")
	trap 'rm -rf "$work"' EXIT
}

# workIn BUILD: workFolder, for a test that installs or packs from BUILD: it
# also keeps BUILD's install_manifest.txt, which an install or a package
# made from BUILD rewrites, to put it back then as it was (or remove it
# where there was none): the test leaves the build folder as it found it.
workIn() {
	workFolder "$1"
	keptManifest=$1/install_manifest.txt
	[ ! -e "$keptManifest" ] || cp -p "$keptManifest" "$work/kept-manifest"
	trap 'restoreManifest; rm -rf "$work"' EXIT
}
restoreManifest() {
	if [ -e "$work/kept-manifest" ]; then cp -p "$work/kept-manifest" "$keptManifest"; else rm -f "$keptManifest"; fi
}
