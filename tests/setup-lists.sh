#!/bin/sh
# The README's two apt-get lines, for building and running and for the
# tests, name the same packages as the two lists that .ci/run installs.
# usage: setup-lists.sh SOURCE
set -u
source=$1
status=0
words() { tr ' ' '\n' | grep -v '^$' | sort | tr '\n' ' '; }
readmeLine() { # N: the Nth apt-get line of the README
	grep '^apt-get install --no-install-recommends ' "$source/README.md" | sed -n "$1p" |
		sed 's/^apt-get install --no-install-recommends //' | words
}
ciList() { # NAME: the list NAME=(...) in .ci/run
	sed -n "s/^$1=(\(.*\))$/\1/p" "$source/.ci/run" | words
}
for pair in 1:build_packages 2:test_packages; do
	readme=$(readmeLine "${pair%%:*}") ci=$(ciList "${pair#*:}")
	if [ -z "$ci" ] || [ "$readme" != "$ci" ]; then
		echo "setup-lists: README line ${pair%%:*}: '$readme'; .ci/run ${pair#*:}: '$ci'" >&2
		status=1
	fi
done
grep -qF 'install -y -q --no-install-recommends "${build_packages[@]}" "${test_packages[@]}"' "$source/.ci/run" ||
	{ echo "setup-lists: .ci/run does not install both lists" >&2; status=1; }
[ "$status" -eq 0 ] && echo "setup-lists: README and .ci/run name the same packages"
exit "$status"
