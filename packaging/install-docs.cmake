# Installs the documentation at install time, so that the paths in the man
# page are those of the prefix actually installed to (a package's included):
# the man page with those paths filled in, the changelog made from NEWS in
# Debian's format, both compressed with gzip -9n (no name, no time stamp),
# and the copyright file in Debian's machine-readable format.
#
# The caller sets: source, binary, projectVersion, maintainer, privateLibDir,
# library (the path of a library linked in place of the simulator, or empty),
# recordedLibrary (the name back-ir records for it: its soname, or its file
# name), mandir and docdir (relative to the prefix).

set(prefix "${CMAKE_INSTALL_PREFIX}")
# A folder of this install's own, named after where it installs to: several
# installs may run at once.
string(MD5 run "$ENV{DESTDIR}${prefix}")
set(work "${binary}/docs/${run}")
file(MAKE_DIRECTORY "${work}")

function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip -9n ${file} failed")
  endif()
endfunction()

# A macro, not a function: file(INSTALL) lists what it installs in the
# install script's own CMAKE_INSTALL_MANIFEST_FILES, which a function's
# scope would drop, and install_manifest.txt would miss the documents.
macro(installTo destination)
  file(INSTALL ${ARGN} DESTINATION "${prefix}/${destination}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endmacro()

# ---- NEWS, newest release first ----

# Each release: a line "back-ir VERSION (YYYY-MM-DD)", or with the time,
# "(YYYY-MM-DD HH:MM UTC)", for releases made on one day, whose entries the
# changelog must date apart; then its items, each starting with "* " and
# continued on lines indented by two blanks.
file(STRINGS "${source}/NEWS" news)
set(shifts 0 3 2 5 0 3 5 1 4 6 2 4)
set(dayNames Sun Mon Tue Wed Thu Fri Sat)
set(monthNames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(changelog "")
set(release "")
function(closeRelease)
  if(release)
    string(APPEND changelog "\n -- ${maintainer}  ${stamp}\n")
    set(changelog "${changelog}" PARENT_SCOPE)
  endif()
endfunction()
foreach(line IN LISTS news)
  if(line MATCHES "^back-ir ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])( ([0-9][0-9]:[0-9][0-9]) UTC)?\\)$")
    set(time "00:00")
    if(CMAKE_MATCH_5)
      set(time "${CMAKE_MATCH_6}")
    endif()
    closeRelease()
    if(NOT release)
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    endif()
    set(release "${CMAKE_MATCH_1}")
    # The day of the week, which Debian's date format names (Sakamoto's method).
    math(EXPR y "${CMAKE_MATCH_2}")
    math(EXPR m "${CMAKE_MATCH_3}")
    math(EXPR d "${CMAKE_MATCH_4}")
    if(m LESS 3)
      math(EXPR y "${y} - 1")
    endif()
    math(EXPR month "${m} - 1")
    list(GET shifts ${month} shift)
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${shift} + ${d}) % 7")
    list(GET dayNames ${weekday} dayName)
    list(GET monthNames ${month} monthName)
    set(stamp "${dayName}, ${CMAKE_MATCH_4} ${monthName} ${CMAKE_MATCH_2} ${time}:00 +0000")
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
if(NOT version STREQUAL projectVersion)
  message(FATAL_ERROR "NEWS: the newest release is ${version}, the project's version ${projectVersion}")
endif()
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
if(library STREQUAL "")
  manPath("${prefix}/${privateLibDir}/libpc-side-tovrik-library.so" path)
  set(libraryFile "${path}\nThe simulated robot library, installed in a folder of its own where it cannot\nshadow a real library installed for the whole system.")
else()
  manPath("${library}" path)
  manPath("${recordedLibrary}" recorded)
  set(libraryFile "${recorded}\nThe robot communication library, which the dynamic loader finds;\n.B back\\-ir\nwas built against\n.IR ${path} .")
endif()
configure_file("${source}/back-ir.1.in" "${work}/back-ir.1" @ONLY)
compress("${work}/back-ir.1")

installTo("${mandir}/man1" "${work}/back-ir.1.gz")
installTo("${docdir}" "${work}/changelog.gz" "${work}/copyright")
file(REMOVE_RECURSE "${work}")
