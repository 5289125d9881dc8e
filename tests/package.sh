#!/bin/sh
# Checks the Debian package that the build's package step made.
#   contents: its files and metadata; then installs it with dpkg -i into a
#             private root of its own (its own database, lock and log, so
#             that the machine's dpkg and a back-ir installed there are
#             never touched, and apt or another test run may work at the
#             same time), runs it there from another folder, and removes it
#             with dpkg -r without a trace.
#   checks:   lintian finds nothing, and hardening-check passes on the
#             packaged binaries.
# usage: [EMULATOR="COMMAND"] [ARCHITECTURE=DEBIAN-ARCH] package.sh BUILD contents|checks PRIVATE-LIBDIR LIBRARY-FOLDER VERSION
#   (PRIVATE-LIBDIR: the simulator's folder below /usr; LIBRARY-FOLDER: the
#   build is against the library there, not the simulator (empty: the
#   simulator); VERSION: the project's, as configure read it; EMULATOR: what
#   runs a cross-build's programs here; ARCHITECTURE: the package's, by
#   default this machine's)
set -eu
build=$1 mode=$2 private=$3 libraryFolder=$4 version=$5
tools="dpkg dpkg-deb dpkg-query"
[ "$mode" = checks ] && tools="$tools lintian hardening-check dpkg-buildflags"
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
fail() { echo "package: $*" >&2; exit 1; }
# shellcheck disable=SC2086
requireTools package $tools
architecture=${ARCHITECTURE:-$(dpkg --print-architecture)}
builtPackage package "$build" "back-ir_${version}_$architecture.deb"
deb=$package
workFolder "$build"
simulator=usr/$private/libpc-side-tovrik-library.so
mkdir "$work/root" "$work/elsewhere"
dpkg-deb -x "$deb" "$work/root"
holdsTheBuilds "$work/root/usr/bin/back-ir" "$build/bin/back-ir"

if [ "$mode" = checks ]; then
	# Every hardening flag that this release's dpkg-buildflags gives for the
	# package's architecture is on the compile line of back-ir's main.cpp
	# (the link flags are hardening-check's to see in the binaries).
	commands=$build/compile_commands.json
	[ -f "$commands" ] || fail "$commands is missing, so the compile flags cannot be compared"
	line=$(grep -E '"command": .*/main\.cpp(\\")?",?$' "$commands" | head -n 1)
	[ -n "$line" ] || fail "$commands holds no compile line of main.cpp"
	for flag in $(DEB_HOST_ARCH=$architecture dpkg-buildflags --get CPPFLAGS; DEB_HOST_ARCH=$architecture dpkg-buildflags --get CXXFLAGS); do
		case $flag in
		-fstack-* | -fcf-* | -mbranch-* | -D_FORTIFY_SOURCE=* | -Wformat* | -Werror=format*)
			case " $line " in
			*" $flag "*) ;;
			*) fail "dpkg-buildflags gives $flag, which back-ir's compile line lacks: $line" ;;
			esac ;;
		esac
	done
	# --pedantic shows the information tags as well; only the hardening
	# ones count, beside every error and warning.
	# Its scratch folder in TMPDIR, removed after it: lintian 2.116 cannot
	# read its own files below a path outside ASCII, as $work may be.
	# Its status: 0, or 2 with an error tag among its findings (the level at
	# which it fails); anything else means that it could not check the
	# package.
	scratch=$(mktemp -d)
	status=0
	tags=$(LC_ALL=C.UTF-8 TMPDIR=$scratch lintian --pedantic --info "$deb" 2>&1) || status=$?
	rm -rf "$scratch"
	case $status in
	0) ;;
	2) printf '%s\n' "$tags" | grep -q '^E: ' || fail "lintian failed without an error tag: $tags" ;;
	*) fail "lintian could not check $(basename "$deb") (status $status): $tags" ;;
	esac
	tags=$(printf '%s\n' "$tags" | grep -v 'running with root privileges' || :)
	# The copy of the vendor's library is the vendor's as it is: its own tags
	# (unstripped, hardening) are not the package's to mend.
	carriedTag="\\[usr/$private/[^]]*\\]\$"
	found=$(printf '%s\n' "$tags" | grep -E '^(E|W): |^I: [^ ]+ hardening-' |
		{ if [ -n "$libraryFolder" ]; then grep -v "$carriedTag"; else cat; fi; } || true)
	[ -z "$found" ] || fail "lintian: $found"
	binaries=usr/bin/back-ir
	[ -n "$libraryFolder" ] || binaries="$binaries $simulator"
	# The C library's start files in Debian 12 and 13 carry no control-flow
	# or branch protection mark, so no program linked against them can;
	# Debian 13's hardening-check asks for branch protection too, Debian
	# 12's knows no such option.
	unmarked=--nocfprotection
	hardening-check --help 2>&1 | grep -q -- --nobranchprotection && unmarked="$unmarked --nobranchprotection"
	# From the unpacked root, by relative paths: the test's folder may hold
	# blanks.
	# shellcheck disable=SC2086
	report=$(cd "$work/root" && hardening-check $unmarked $binaries 2>&1) || fail "hardening-check: $report"
	echo "package: lintian found nothing; hardening-check passed on $binaries"
	exit 0
fi

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sort)
expected="./usr/bin/back-ir ./usr/share/man/man1/back-ir.1.gz ./usr/share/doc/back-ir/copyright ./usr/share/doc/back-ir/changelog.gz"
[ -n "$libraryFolder" ] || expected="$expected ./$simulator"
for file in $expected; do
	printf '%s\n' "$files" | grep -qxF "$file" || fail "$file missing from $(basename "$deb"): $files"
done
# The packaged back-ir finds its library in the private folder, and only
# there: no folder of the build machine. In a build against another
# library, the package carries a copy of it there, by the name back-ir
# records.
runpath=$(readelf -d "$work/root/usr/bin/back-ir" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN/../$private" ] || fail "the packaged back-ir's RUNPATH is '$runpath', not '\$ORIGIN/../$private'"
if [ -n "$libraryFolder" ]; then
	# The library among what back-ir needs (a sanitized build needs the
	# sanitizers' runtimes too): the one that lies in that folder.
	recorded=$(needed "$work/root/usr/bin/back-ir" | while read -r name; do
		[ ! -e "$libraryFolder/$name" ] || echo "$name"
	done)
	cmp -s "$libraryFolder/$recorded" "$work/root/usr/$private/$recorded" ||
		fail "the package does not carry $libraryFolder/$recorded as usr/$private/$recorded: $files"
fi
[ "$(dpkg-deb -f "$deb" Package)" = back-ir ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version $(dpkg-deb -f "$deb" Version) is not the project's, $version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q 'tovrik' && fail "Depends names the robot library"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE 'postinst|postrm|triggers' && fail "maintainer scripts or triggers packaged"
# Its members carry the newest release's date, which must not lie ahead.
stamped=$(dpkg-deb -c "$deb" | awk '{ print $4 }' | sort | tail -n 1)
[ "$(echo "$stamped" | tr -d -)" -le "$(date -u +%Y%m%d)" ] || fail "its members are dated $stamped, in the future"

# The private root: dpkg's admin folder inside it, empty. Its database knows
# no other package, so the dependencies computed above cannot be met there.
root=$work/private-root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$root/var/log"
: >"$admin/status"
privateDpkg() {
	PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --admindir="$admin" --log="$root/var/log/dpkg.log" --force-not-root \
		--force-depends --force-architecture "$@" >"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(cat "$work/dpkg.log")"
}
privateDpkg -i "$deb"
[ "$(dpkg-query --admindir="$admin" -W -f '${Status}' back-ir)" = "install ok installed" ] ||
	fail "back-ir is not installed in $root"
cd "$work/elsewhere"
# shellcheck disable=SC2086
printf '1 2 3 4\n' | timeout 120 env -i TOVRIK_SIM_OFFLINE=3 RECORDER_UNREACHABLE=3 ${EMULATOR:-} "$root/usr/bin/back-ir" \
	>out 2>err || fail "back-ir failed: $(cat err)"
dialogue 3 >expected
cmp -s out expected || fail "unexpected output: $(od -c out)"
privateDpkg -r back-ir
dpkg-query --admindir="$admin" -W back-ir >/dev/null 2>&1 &&
	fail "dpkg still knows back-ir after dpkg -r: $(dpkg-query --admindir="$admin" -s back-ir)"
for path in $expected "./usr/$private" ./usr/share/doc/back-ir; do
	[ ! -e "$root/${path#./}" ] || fail "${path#.} left after dpkg -r"
done
echo "package: $(basename "$deb") holds $(printf '%s\n' "$files" | grep -c -v '/$') files; Architecture: $architecture; Depends: $(dpkg-deb -f "$deb" Depends); installed with dpkg -i into a private root, ran and removed with dpkg -r"
