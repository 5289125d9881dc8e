#!/bin/sh
# The man page renders with no warning from groff or lexgrog.
# usage: man-page.sh PAGE
set -u
page=$1
for tool in groff lexgrog; do
	command -v "$tool" >/dev/null || { echo "man-page: $tool missing, skipped"; exit 77; }
done
warnings=$(groff -man -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "man-page: groff: $warnings" >&2; exit 1; }
lexgrog "$page" >/dev/null || { echo "man-page: lexgrog cannot read the NAME section" >&2; exit 1; }
echo "man-page: $(lexgrog "$page")"
