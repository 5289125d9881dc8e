#!/bin/sh
# Builds the fuzz target (clang, libFuzzer, ASan, UBSan), runs every input of
# the seed corpus, then fuzzes from there for the given number of seconds;
# exits non-zero on a finding, which is left in build/fuzz/findings/. The
# seeds named reached-* are what longer runs found, one input for each
# branch that no other seed reaches, so that a short run starts where a
# long one ended.
# usage: tests/fuzz/run.sh [SECONDS]
set -eu
seconds=${1:-60}
cd "$(dirname "$0")/../.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/corpus build/fuzz/findings
build/fuzz/tests/fuzz/fuzz-entries -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=64 \
	-timeout=10 -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
	build/fuzz/corpus tests/fuzz/corpus
