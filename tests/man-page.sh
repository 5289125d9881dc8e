#!/bin/sh
# The installed man page renders with no warning from groff, mandoc's lint
# or lexgrog.
# usage: man-page.sh BUILD
set -u
build=$1
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
requireTools man-page groff mandoc lexgrog
workIn "$build"
status=0
# A plain prefix, and one with blanks, a quote and a folder name
# longer than a line, which the page must still render without a warning.
long="$work/a folder with blanks and a \"quote\"/and-a-folder-name-that-is-longer-than-one-line-of-eighty-columns-can-hold/usr"
for prefix in "$work/usr" "$long"; do
	cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
	page=$work/page.1
	gzip -dc "$prefix/share/man/man1/back-ir.1.gz" >"$page" || exit 1
	warnings=$(groff -man -ww -z "$page" 2>&1)
	[ -z "$warnings" ] || { echo "man-page: groff, prefix $prefix: $warnings" >&2; status=1; }
	warnings=$(mandoc -T lint -W all "$page" 2>&1)
	[ -z "$warnings" ] || { echo "man-page: mandoc, prefix $prefix: $warnings" >&2; status=1; }
	lexgrog "$page" >/dev/null || { echo "man-page: lexgrog cannot read the NAME section" >&2; status=1; }
	grep -q '@' "$page" && { echo "man-page: a placeholder was left: $(grep '@' "$page")" >&2; status=1; }
	# The rendered page names the library's path whole.
	rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | tr -d '\n' | sed 's/ \{2,\}//g')
	case $rendered in *"$prefix/"*libpc-side-tovrik-library.so*) ;;
	*) echo "man-page: the rendered page does not name the library below $prefix" >&2; status=1 ;; esac
done
[ "$status" -eq 0 ] && echo "man-page: $(lexgrog "$page" | sed "s|$page|back-ir.1|")"
exit "$status"
