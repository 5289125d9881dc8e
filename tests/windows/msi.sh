#!/bin/sh
# The MSI that the build's package step made, as a lab uses it under Wine:
# msiexec /i … /qn installs it per machine into Program Files\back-ir,
# whose back-ir.exe then keeps the dialogue from there; the next release's
# MSI (the same files, from the ZIP beside it, made by the build's own MSI
# script with the next version) installs over it and replaces
# it (one back-ir left in Windows Installer's records, the newer); msiexec
# /x … /qn then leaves no file or folder of it and no trace of it in the
# registry.
# usage: WINE=LOADER [WINE'S VARIABLES] STRIP=STRIP RELEASE_EPOCH=SECONDS msi.sh BUILD VERSION
#   (VERSION: the project's, as configure read it; STRIP and RELEASE_EPOCH:
#   how CPack strips the programs, and at what time)
set -eu
build=$1 version=$2
fail() { echo "msi: $*" >&2; exit 1; }
# shellcheck source=tests/common.sh
. "$(dirname "$0")/../common.sh"
case $WINEARCH in
win64) bits=win64 ;;
*) bits=win32 ;;
esac
builtPackage msi "$build" "back-ir-$version-$bits.msi"
msi=$package
requireTools msi wixl msibuild faketime
# windowsPath FILE: FILE as Wine names it, on its drive Z:.
windowsPath() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }
workFolder "$build"
# Whatever happens, the prefix is left without back-ir: every back-ir that
# Windows Installer lists is removed by its product code.
cleanUp() {
	for code in $(products code); do
		underWine "$WINE" msiexec /x "$code" /qn >/dev/null 2>&1 || :
	done
	rm -rf "$work"
}
trap cleanUp EXIT
# A 32-bit build is tested in a 32-bit prefix, whose one Program Files it
# takes, as it takes Program Files (x86) on 64-bit Windows.
installed="$WINEPREFIX/drive_c/Program Files/back-ir"
msiexec() { # /i|/x MSI: msiexec without a window, its status kept
	underWine "$WINE" msiexec "$1" "$(windowsPath "$2")" /qn >"$work/msiexec.log" 2>&1 ||
		fail "msiexec $1 $(basename "$2"): status $?: $(cat "$work/msiexec.log")"
}
# products [code]: the back-ir entries of Windows Installer's uninstall
# list, a line each: its version, or its product code.
products() {
	underWine "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
		tr -d '\r' | awk -v what="${1:-version}" '
			/^HKEY/ { code = $0; sub(/.*\\/, "", code); name = ""; version = "" }
			$1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { version = $3 }
			name == "back-ir" && version != "" { print (what == "code" ? code : version); name = "" }'
}
runsFromItsFolder() {
	printf '201 202 203 204\n' | (cd "$work" && underWine TOVRIK_SIM_OFFLINE=203 "$WINE" "$installed/back-ir.exe") \
		>"$work/out" 2>"$work/err" || fail "the installed back-ir.exe failed: $(cat "$work/err")"
	dialogue 203 | cmp -s - "$work/out" || fail "the installed back-ir.exe printed: $(od -c "$work/out" | head -n 5)"
}

msiexec /i "$msi"
held=$(cd "$installed" && find . -type f | sort | tr '\n' ' ')
[ "$held" = "./LICENSE.txt ./README.txt ./back-ir.exe ./libpc-side-tovrik-library.dll " ] ||
	fail "Program Files\\back-ir holds: $held"
holdsTheBuilds "$installed/back-ir.exe" "$build/bin/back-ir.exe"
[ "$(products)" = "$version" ] || fail "Windows Installer lists back-ir as: $(products)"
runsFromItsFolder

# The next release's MSI: the ZIP's files, packed with the next version by
# the build's CPack configuration and MSI script, as cpack runs them.
next=$(nextRelease "$version")
mkdir "$work/next"
(cd "$work/next" && cmake -E tar xf "$build/back-ir-$version-$bits.zip")
cat >"$work/next.cmake" <<EOF
include([==[$build/CPackConfig.cmake]==])
include("\${CPACK_PROJECT_CONFIG_FILE}")
set(CPACK_PACKAGE_VERSION $next)
set(CPACK_PACKAGE_FILE_NAME back-ir-$next-$bits)
set(CPACK_TEMPORARY_DIRECTORY [==[$work/next/back-ir-$version-$bits]==])
set(CPACK_TOPLEVEL_DIRECTORY [==[$work/next]==])
include("\${CPACK_EXTERNAL_PACKAGE_SCRIPT}")
EOF
cmake -P "$work/next.cmake" >"$work/next.log" 2>&1 || fail "the next release's MSI: $(cat "$work/next.log")"
msiexec /i "$work/next/back-ir-$next-$bits.msi"
[ "$(products)" = "$next" ] || fail "after the next release's MSI, Windows Installer lists back-ir as: $(products)"
runsFromItsFolder

msiexec /x "$work/next/back-ir-$next-$bits.msi"
[ ! -e "$installed" ] || fail "msiexec /x leaves: $(find "$installed")"
[ -z "$(products)" ] || fail "after msiexec /x, Windows Installer lists back-ir as: $(products)"
printf 'msi: %s installed into Program Files\\back-ir and ran there, %s replaced it, msiexec /x left nothing\n' \
	"back-ir-$version-$bits.msi" "back-ir-$next-$bits.msi"
