#!/usr/bin/env bash
# Builds back-ir with the release preset, in a folder of its own, and a plain
# C yardstick of the same dialogue with the same flags (bench/CMakeLists.txt),
# then prints,
# for a run with all four robots answering and one with all four unreachable:
# the median wall time of repeated runs, the whole process's instruction count
# (valgrind --tool=callgrind) and its peak resident memory (/usr/bin/time),
# each beside what is expected; and what immediate binding (-z now) costs the
# yardstick in instructions against lazy binding. Exits 1 if a figure misses.
# Needs valgrind and GNU time (Debian packages valgrind and time).
# usage: bench/run.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
for tool in valgrind /usr/bin/time; do
	command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

build=build/bench
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target back-ir yardstick-now yardstick-lazy >/dev/null

input='201 202 203 204'
inputFile=$build/bench-input
printf '%s\n' "$input" >"$inputFile"

# The wall time of one run, from the shell's own clock: no process but the
# program is started, and its input comes from a file.
median_ms() { # PROGRAM OFFLINE COUNT
	for _ in $(seq "$3"); do
		local start=$EPOCHREALTIME
		TOVRIK_SIM_OFFLINE="$2" "$1" <"$inputFile" >/dev/null
		local end=$EPOCHREALTIME
		echo "$start $end"
	done | awk '{ print ($2 - $1) * 1000 }' | sort -n |
		awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] }'
}
instructions() { # PROGRAM OFFLINE
	printf '%s\n' "$input" | env -i TOVRIK_SIM_OFFLINE="$2" \
		valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
		sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kib() { # PROGRAM OFFLINE
	for _ in 1 2 3 4 5; do
		printf '%s\n' "$input" | env -i TOVRIK_SIM_OFFLINE="$2" /usr/bin/time -f %M "$1" 2>&1 >/dev/null
	done | sort -n | sed -n 3p
}

missed=0
verdict() { if [ "$1" = 1 ]; then echo "ok"; else echo "MISSED"; fi; }
# within PERCENT A B: 1 if A is at most PERCENT % above B.
within() { awk -v p="$1" -v a="$2" -v b="$3" 'BEGIN { print (a <= b * (1 + p / 100)) ? 1 : 0 }'; }
# ratio A B: A / B, to three places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3fx", a / b }'; }

printf '%-16s %-14s %12s %12s  %s\n' run figure back-ir "C yardstick" "expected"
printf '%-16s %-14s %9s ms %12s  %s\n' "process start" "median wall" "$(median_ms /bin/true "" "$runs")" "" \
	"(/bin/true from this shell: what any run pays before main)"
for offline in "" all; do
	if [ -z "$offline" ]; then name="all answering"; count=$runs; else name="all unreachable"; count=5; fi
	wall=$(median_ms "$build/bin/back-ir" "$offline" "$count")
	wallC=$(median_ms "$build/bin/yardstick-now" "$offline" "$count")
	ins=$(instructions "$build/bin/back-ir" "$offline")
	insC=$(instructions "$build/bin/yardstick-now" "$offline")
	rss=$(peak_kib "$build/bin/back-ir" "$offline")
	rssC=$(peak_kib "$build/bin/yardstick-now" "$offline")
	if [ -z "$offline" ]; then
		wallExpected="4 latencies (4 ms) + under 5 ms"
		wallOk=$(awk -v t="$wall" 'BEGIN { print (t >= 4 && t < 9) ? 1 : 0 }')
	else
		wallExpected="4 time-outs (400 ms) + under 5 ms"
		wallOk=$(awk -v t="$wall" 'BEGIN { print (t >= 400 && t < 405) ? 1 : 0 }')
	fi
	insOk=$(within 5 "$ins" "$insC")
	rssOk=$(within 10 "$rss" "$rssC")
	printf '%-16s %-14s %9s ms %9s ms  %s: %s\n' "$name" "median wall" "$wall" "$wallC" "$wallExpected" \
		"$(verdict "$wallOk")"
	printf '%-16s %-14s %12s %12s  %s: %s\n' "$name" instructions "$ins" "$insC" \
		"within 5 % of C ($(ratio "$ins" "$insC"))" "$(verdict "$insOk")"
	printf '%-16s %-14s %8s KiB %8s KiB  %s: %s\n' "$name" "peak memory" "$rss" "$rssC" "within 10 % of C" \
		"$(verdict "$rssOk")"
	for ok in "$wallOk" "$insOk" "$rssOk"; do
		[ "$ok" = 1 ] || missed=1
	done
done
now=$(instructions "$build/bin/yardstick-now" "")
lazy=$(instructions "$build/bin/yardstick-lazy" "")
printf '%-16s %-14s %12s %12s  %s\n' "all answering" "instructions" "" "$lazy" \
	"C yardstick with lazy binding: immediate binding costs $((now - lazy)) instructions"
echo "($runs runs answering, 5 unreachable; input: $input; $(nproc) cores)"
exit "$missed"
