#!/bin/sh
# The installed man page renders with no warning from groff, mandoc's lint
# or lexgrog.
# usage: man-page.sh BUILD
set -u
build=$1
for tool in groff mandoc lexgrog; do
	command -v "$tool" >/dev/null || { echo "man-page: $tool missing, skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null || exit 1
page=$work/page.1
gzip -dc "$work/usr/share/man/man1/back-ir.1.gz" >"$page" || exit 1
status=0
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "man-page: groff: $warnings" >&2; status=1; }
warnings=$(mandoc -T lint -W all "$page" 2>&1)
[ -z "$warnings" ] || { echo "man-page: mandoc: $warnings" >&2; status=1; }
lexgrog "$page" >/dev/null || { echo "man-page: lexgrog cannot read the NAME section" >&2; status=1; }
grep -q '@' "$page" && { echo "man-page: a placeholder was left: $(grep '@' "$page")" >&2; status=1; }
[ "$status" -eq 0 ] && echo "man-page: $(lexgrog "$page" | sed "s|$page|back-ir.1|")"
exit "$status"
