#!/bin/sh
# Installs the build into one prefix six times at once: every install must
# succeed, and the installed back-ir start.
# usage: [EMULATOR="COMMAND"] concurrent-install.sh BUILD
set -u
build=$1
fail() { echo "concurrent-install: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
workIn "$build"
pids=
for run in 1 2 3 4 5 6; do
	cmake --install "$build" --prefix "$work/usr" >"$work/$run.log" 2>&1 &
	pids="$pids $!"
done
failed='' run=0
for pid in $pids; do
	run=$((run + 1))
	wait "$pid" || failed="$failed
install $run: $(cat "$work/$run.log")"
done
[ -z "$failed" ] || fail "installs at once failed:$failed"
# shellcheck disable=SC2086
startsAndStops "$work/usr/bin/back-ir" ${EMULATOR:-}
echo "concurrent-install: six installs into one prefix at once all succeeded"
