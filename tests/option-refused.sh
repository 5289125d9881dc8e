#!/bin/sh
# Configures the tree with TOVRIK_LIBRARY set to VALUE, with the given
# configure options (a cross-build's toolchain file and target) after it;
# configure must fail and say MESSAGE, after "TOVRIK_LIBRARY: 'VALUE'" or
# what REFUSED names instead (another option and its value).
# usage: [REFUSED="OPTION: 'VALUE'"] option-refused.sh SOURCE BUILD VALUE MESSAGE [CONFIGURE-OPTION...]
set -u
source=$1 build=$2 value=$3 message=$4
shift 4
rm -rf "$build"
if output=$(cmake -S "$source" -B "$build" -G Ninja -DTOVRIK_LIBRARY="$value" -DBUILD_TESTING=OFF "$@" 2>&1); then
	printf 'option-refused: configure accepted %s\n%s\n' "$value" "$output" >&2
	exit 1
fi
# CMake wraps long messages: compare with blanks folded.
fold() { printf '%s' "$1" | tr '\n' ' ' | tr -s ' '; }
# A line end in the value is shown as \n, on the message's one line.
shown=$(printf '%s' "$value" | awk 'NR > 1 { printf "\\n" } { printf "%s", $0 }')
expected="TOVRIK_LIBRARY: '$shown' $message"
[ -z "${REFUSED:-}" ] || expected="$REFUSED $message"
if ! fold "$output" | grep -qF "$(fold "$expected")"; then
	printf 'option-refused: expected "%s" in:\n%s\n' "$expected" "$output" >&2
	exit 1
fi
rm -rf "$build"
echo "option-refused: $expected"
