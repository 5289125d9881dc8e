# What the shell tests share, sourced by them; fail(), which some of these
# call, is each test's own.

# requireTools TEST TOOL...: skips the test TEST (exit 77), naming the tool,
# unless every TOOL is on the PATH.
requireTools() {
	requiredBy=$1
	shift
	for required in "$@"; do
		command -v "$required" >/dev/null || { echo "$requiredBy: $required missing, skipped"; exit 77; }
	done
}

# dialogue ROBOT: back-ir's whole output for four entries with robot ROBOT
# unreachable: the four prompts and its failure line.
dialogue() {
	printf '\r\nInsert the robot address 0: \r\nInsert the robot address 1: \r\nInsert the robot address 2: '
	printf '\r\nInsert the robot address 3: cannot reach robot %s\r\n' "$1"
}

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

# startsWithoutInput PROGRAM [WRAPPER...]: runs PROGRAM (through WRAPPER, an
# emulator, if given) with no input in a scrubbed environment, which proves
# that it loads its robot library, every symbol bound, and sends nothing to
# a robot: it must show the first prompt, say that the input ended, and
# exit 1. Fails with what it did instead.
startsWithoutInput() {
	started=$1
	shift
	startedOut=$(mktemp) startedErr=$(mktemp)
	startedStatus=0
	# Started from its folder by a name without '=', which env would take
	# for a variable's.
	(cd "$(dirname "$started")" && exec timeout 120 env -i "$@" ./"$(basename "$started")") </dev/null \
		>"$startedOut" 2>"$startedErr" || startedStatus=$?
	startedShown="status $startedStatus, output '$(od -An -c "$startedOut" | tr -s ' \n' ' ')', errors '$(cat "$startedErr")'"
	printf '\r\nInsert the robot address 0: ' | cmp -s - "$startedOut" &&
		printf 'back-ir: input ended after 0 of 4 robot addresses; nothing was sent to the robots\n' |
		cmp -s - "$startedErr" && [ "$startedStatus" -eq 1 ]
	startedOk=$?
	rm -f "$startedOut" "$startedErr"
	[ "$startedOk" -eq 0 ] || fail "$started without input: $startedShown"
}

# workIn BUILD: makes the test's own temporary folder, $work, removed on
# the script's exit, and keeps BUILD's install_manifest.txt, which an
# install or a package made from BUILD rewrites, to put it back then as it
# was (or remove it where there was none): the test leaves the build folder
# as it found it.
workIn() {
	work=$(mktemp -d)
	keptManifest=$1/install_manifest.txt
	[ ! -e "$keptManifest" ] || cp -p "$keptManifest" "$work/kept-manifest"
	trap 'restoreManifest; rm -rf "$work"' EXIT
}
restoreManifest() {
	if [ -e "$work/kept-manifest" ]; then cp -p "$work/kept-manifest" "$keptManifest"; else rm -f "$keptManifest"; fi
}
