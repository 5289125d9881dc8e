# Installs the documentation at install time, so that the paths in the man
# page are those of the prefix actually installed to (a package's included):
# the man page with those paths filled in, the changelog made from NEWS in
# Debian's format, both compressed with gzip -9n (no name, no time stamp),
# and the copyright file in Debian's machine-readable format.
#
# The caller sets: source, maintainer, privateLibDir,
# library (the path of a library linked in place of the simulator, or empty),
# recordedLibrary (the name back-ir records for it: its soname, or its file
# name), mandir and docdir (relative to the prefix), and news (the copy of
# NEWS that configure read).

set(prefix "${CMAKE_INSTALL_PREFIX}")
# A folder of this install's own, outside the build folder: several installs
# may run at once, and one run by root leaves nothing there that its owner
# cannot change.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "back-ir: cannot make a temporary folder for the documents (mktemp -d failed)")
endif()

function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endfunction()

# A macro, not a function: file(INSTALL) lists what it installs in the
# install script's own CMAKE_INSTALL_MANIFEST_FILES, which a function's
# scope would drop, and install_manifest.txt would miss the documents.
# An older copy of a document is removed first: file(INSTALL) skips a file
# whose time is the same as the installed one's, as "Up-to-date", and two
# installs within the same tick of a file system's clock make documents of
# the same time, however their contents differ.
macro(installTo destination)
  foreach(installed IN ITEMS ${ARGN})
    get_filename_component(installed "${installed}" NAME)
    file(REMOVE "$ENV{DESTDIR}${prefix}/${destination}/${installed}")
  endforeach()
  file(INSTALL ${ARGN} DESTINATION "${prefix}/${destination}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endmacro()

# ---- NEWS, newest release first ----

# Each release: its line (cmake/news.cmake reads it), then its items,
# each starting with "* " and continued on lines indented by two blanks.
include("${source}/cmake/news.cmake")
file(STRINGS "${news}" news)
set(changelog "")
set(version "")
function(closeRelease)
  if(release)
    string(APPEND changelog "\n -- ${maintainer}  ${stamp}\n")
    set(changelog "${changelog}" PARENT_SCOPE)
  endif()
endfunction()
set(release "")
foreach(line IN LISTS news)
  releaseLine("${line}" lineVersion epoch)
  if(lineVersion)
    closeRelease()
    if(NOT version)
      set(version "${lineVersion}")
      formatEpoch(${epoch} "%Y-%m-%d" date)
    endif()
    set(release "${lineVersion}")
    formatEpoch(${epoch} "%a, %d %b %Y %H:%M:%S +0000" stamp)
    string(APPEND changelog "back-ir (${release}) unstable; urgency=medium\n\n")
  elseif(line MATCHES "^\\* (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "NEWS: cannot read the line '${line}'")
  endif()
endforeach()
closeRelease()
file(WRITE "${work}/changelog" "${changelog}")
compress("${work}/changelog")

# ---- Copyright ----

file(READ "${source}/LICENSE" license)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license " ${license}")
configure_file("${source}/packaging/copyright.in" "${work}/copyright" @ONLY)

# ---- Man page ----

# A path as roff text: its backslashes, hyphens, quotes and blanks escaped,
# the blanks unstretchable, and a place to break the line after each slash
# and hyphen, so that a long or spaced prefix neither stretches nor overflows
# the line; no piece of it is hyphenated (\%), so that a path copied from the
# page holds no hyphen of groff's.
function(manPath path out)
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "-" "\\-\\:\\%" path "${path}")
  string(REPLACE "\"" "\\(dq" path "${path}")
  string(REPLACE " " "\\ " path "${path}")
  string(REPLACE "/" "/\\:\\%" path "${path}")
  set(${out} "\\%${path}" PARENT_SCOPE)
endfunction()
# The robot library by the name that back-ir records, its soname or file
# name, which the loader looks for.
if(library STREQUAL "")
  manPath("libpc-side-tovrik-library.so" libraryName)
  manPath("${prefix}/${privateLibDir}/libpc-side-tovrik-library.so" path)
  set(libraryFile "${path}\nThe simulated robot library, installed in a folder of its own where it cannot\nshadow a real library installed for the whole system.")
else()
  # A copy of the library that back-ir was built against, by the name that
  # back-ir records; the page names no folder of the build machine.
  manPath("${recordedLibrary}" recorded)
  manPath("${prefix}/${privateLibDir}/${recordedLibrary}" path)
  set(libraryName "${recorded}")
  set(libraryFile "${path}\nThe robot communication library: a copy, installed with\n.BR back\\-ir ,\nof the one that it was built against.")
endif()
include("${source}/robot-library/default-latency.cmake")
configure_file("${source}/back-ir.1.in" "${work}/back-ir.1" @ONLY)
compress("${work}/back-ir.1")

installTo("${mandir}/man1" "${work}/back-ir.1.gz")
installTo("${docdir}" "${work}/changelog.gz" "${work}/copyright")
file(REMOVE_RECURSE "${work}")
