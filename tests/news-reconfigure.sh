#!/bin/sh
# An edit of NEWS configures the build again at the next build, so that the
# project's version follows the newest release's and the packages' time
# stamps its date, and the installed documents with them; an install
# before that build keeps what configure read, as the version does. Works on a copy of the tree, whose NEWS it may change.
# usage: news-reconfigure.sh SOURCE BUILD
set -eu
source=$1 build=$2
fail() { echo "news-reconfigure: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
rm -rf "$build"
mkdir -p "$build/source"
(cd "$source" && tar --exclude=./build --exclude=./.git -cf - .) | (cd "$build/source" && tar -xf -)
configureAndBuild "$build/source" "$build/back-ir" -DBUILD_TESTING=OFF
epoch() { sed -n 's/.*SOURCE_DATE_EPOCH} \([0-9]*\)).*/\1/p' "$build/back-ir/CPackProjectConfig.cmake"; }
before=$(epoch)
version() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/back-ir/CPackConfig.cmake"; }
# The newest release, 9.8.7, dated 2000-01-01 instead.
sed -i '1s/^back-ir [0-9.]* ([^)]*)$/back-ir 9.8.7 (2000-01-01)/' "$build/source/NEWS"
# installed: the man page's version and the changelog's first release, in
# one line.
installed() {
	rm -rf "$build/prefix"
	cmake --install "$build/back-ir" --prefix "$build/prefix" >"$build/log" 2>&1 || fail "install: $(cat "$build/log")"
	echo "$(gzip -dc "$build/prefix/share/man/man1/back-ir.1.gz" | sed -n 's/^\.TH .*"back\\-ir \([^"]*\)".*/\1/p') \
$(gzip -dc "$build/prefix/share/doc/back-ir/changelog.gz" | sed -n '1s/^back-ir (\([^)]*\)).*/\1/p')"
}
# Before the next build, an install (as cpack's) takes what configure read,
# as the project's version and the packages' names do.
[ "$(installed)" = "$(version) $(version)" ] ||
	fail "installed after the edit, before a build: man page and changelog $(installed), the project $(version)"
cmake --build "$build/back-ir" >"$build/log" 2>&1 || fail "build after the edit: $(cat "$build/log")"
[ "$(installed)" = "9.8.7 9.8.7" ] || fail "installed after the next build: man page and changelog $(installed)"
after=$(epoch)
[ "$after" = 946684800 ] || fail "after NEWS dated the release 2000-01-01, the packages' epoch is $after (before: $before)"
[ "$(version)" = 9.8.7 ] || fail "after NEWS named the release 9.8.7, the packages' version is $(version)"
rm -rf "$build"
echo "news-reconfigure: NEWS edited, the next build configured again: epoch $before, then $after; version 9.8.7"
