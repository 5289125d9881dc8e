#!/bin/sh
# A maintainer with quotes, a backslash, $, ; and ]==] reaches the package's
# Maintainer field, the changelog's signature and the copyright file's
# contact verbatim, in a build of its own.
# usage: maintainer.sh SOURCE BUILD
set -eu
source=$1 build=$2
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
requireTools maintainer cpack dpkg-deb dpkg-shlibdeps
requirePackable maintainer "$build"
# shellcheck disable=SC2016 # the $ are the maintainer's own, not to be expanded
maintainer='Jane "JD" Doe \ $HOME; ${x} ]==] <jane@example.org>'
fail() { echo "maintainer: $*" >&2; exit 1; }
rm -rf "$build"
configureAndBuild "$source" "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBACK_IR_MAINTAINER="$maintainer"
(cd "$build" && cpack -B packages) >"$build.log" 2>&1 || fail "cpack: $(cat "$build.log")"
deb=$(ls "$build"/packages/*.deb)
root=$build/root
dpkg-deb -x "$deb" "$root"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
signature=$(gzip -dc "$root/usr/share/doc/back-ir/changelog.gz" | sed -n '/^ -- /{p;q}')
case $signature in " -- $maintainer  "*) ;; *) fail "changelog: $signature" ;; esac
grep -qxF "Upstream-Contact: $maintainer" "$root/usr/share/doc/back-ir/copyright" ||
	fail "copyright: $(grep Upstream-Contact "$root/usr/share/doc/back-ir/copyright")"
rm -rf "$build" "$build.log"
echo "maintainer: '$maintainer' verbatim in Maintainer, changelog and copyright"
