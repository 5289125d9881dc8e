#!/bin/sh
# Installs the build into a temporary prefix under the umask 0077 (some
# organisations'): every folder it makes must be 0755, every file 0644 or,
# if a program, 0755. Then runs the installed back-ir from another folder:
# it must find the simulator installed beside it. Then uninstalls, which
# must remove all it installed.
# usage: [EMULATOR="COMMAND"] install.sh BUILD PRIVATE-LIBDIR
#   (PRIVATE-LIBDIR: the simulator's folder below the prefix; EMULATOR: what
#   runs a cross-build's programs here, such as qemu-arm -L SYSROOT)
set -eu
build=$1 private=$2
fail() { echo "install: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
workIn "$build"

(umask 0077 && cmake --install "$build" --prefix "$work/usr") >/dev/null
modes=$(cd "$work/usr" && find . \( \( -type d ! -perm 0755 \) -o \( -type f ! -perm 0644 ! -path ./bin/back-ir \) -o \
	\( -path ./bin/back-ir ! -perm 0755 \) \) -exec stat -c '%a %n' {} +)
[ -z "$modes" ] || fail "under the umask 0077, the install makes: $modes"
for file in bin/back-ir share/man/man1/back-ir.1.gz share/doc/back-ir/copyright share/doc/back-ir/changelog.gz \
	share/back-ir/uninstall.cmake share/back-ir/installed-files \
	"$private/libpc-side-tovrik-library.so"; do
	[ -f "$work/usr/$file" ] || fail "$file not installed"
done
program=$work/usr/bin/back-ir
runpath=$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*Library runpath: \[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN/../$private" ] || fail "RUNPATH: $(readelf -d "$program" | grep -E 'RPATH|RUNPATH')"
# The page's roff escapes undone: break points, hyphens, unstretchable blanks.
gzip -dc "$work/usr/share/man/man1/back-ir.1.gz" | sed -e 's/\\[:%]//g' -e 's/\\-/-/g' -e 's/\\ / /g' |
	grep -qF "$work/usr/$private" || fail "the man page does not name $work/usr/$private"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
# The loader's variable goes to the emulated program, not to the emulator.
if [ -n "${EMULATOR:-}" ]; then
	# shellcheck disable=SC2086
	loaded=$(env -i $EMULATOR -E LD_TRACE_LOADED_OBJECTS=1 "$program" | grep pc-side-tovrik-library)
else
	loaded=$(env -i LD_TRACE_LOADED_OBJECTS=1 "$program" | grep pc-side-tovrik-library)
fi
case $loaded in
*"=> $work/usr/bin/../$private/libpc-side-tovrik-library.so "*) ;;
*) fail "loads $loaded" ;;
esac
# shellcheck disable=SC2086
printf '201 202 203 204\n' | timeout 120 env -i TOVRIK_SIM_OFFLINE=202 TOVRIK_SIM_TRACE=trace ${EMULATOR:-} "$program" >out
dialogue 202 >expected
cmp out expected || fail "unexpected output: $(od -c out)"
[ "$(wc -l <trace)" -eq 10 ] || fail "trace: $(cat trace)"
# The uninstall script removes what the install put there: the prefix is
# left empty.
cd "$work"
uninstallsAll "$work/usr"
echo "install: installed back-ir runs against $work/usr/$private; the uninstall leaves the prefix empty"
