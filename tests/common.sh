# What the shell tests share, sourced by them after they define fail().

# dialogue ROBOT: back-ir's whole output for four entries with robot ROBOT
# unreachable: the four prompts and its failure line.
dialogue() {
	printf '\r\nInsert the robot address 0: \r\nInsert the robot address 1: \r\nInsert the robot address 2: '
	printf '\r\nInsert the robot address 3: cannot reach robot %s\r\n' "$1"
}

# needed FILE: the libraries that the ELF file FILE records, one a line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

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
