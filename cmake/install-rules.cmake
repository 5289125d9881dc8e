# The install rules, the Debian package and the Windows ZIP, read by the
# top CMakeLists.txt after the targets are defined.

# ---- Install ----

# cmakeBracket(VALUE OUT): VALUE as a CMake bracket argument, [=[...]=] with
# as many = as it takes for the first closing bracket to be the last.
function(cmakeBracket value out)
  string(LENGTH "${value}" length)
  set(equals "=")
  string(FIND "${value}]${equals}]" "]${equals}]" closing)
  while(NOT closing EQUAL length)
    string(APPEND equals "=")
    string(FIND "${value}]${equals}]" "]${equals}]" closing)
  endwhile()
  set(${out} "[${equals}[${value}]${equals}]" PARENT_SCOPE)
endfunction()

# cmakeSets(OUT NAME VALUE [NAME VALUE]...): CMake code that sets each NAME
# to its VALUE verbatim, for install(CODE); ARGV keeps a value's ';' whole.
function(cmakeSets out)
  set(code "")
  math(EXPR last "${ARGC} - 1")
  foreach(at RANGE 1 ${last} 2)
    math(EXPR valueAt "${at} + 1")
    cmakeBracket("${ARGV${valueAt}}" value)
    string(APPEND code "set(${ARGV${at}} ${value})\n")
  endforeach()
  set(${out} "${code}" PARENT_SCOPE)
endfunction()

# The installed folders have the same modes whatever the umask of whoever
# installs or packs: 0755, as Debian asks.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # One folder: back-ir.exe, the robot library's DLL beside it, README and
  # licence. Windows finds the DLL there first, so the unpacked ZIP runs as
  # it is: with the simulator's DLL, or the one that a build against a DLL
  # named. A build against an import library alone has no DLL to ship, and
  # the README says so.
  install(TARGETS back-ir RUNTIME DESTINATION .)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(windowsKind "64-bit Windows on x86-64 only")
    set(msiBits win64)
  else()
    set(windowsKind "32-bit Windows, and 64-bit Windows with a 32-bit DLL")
    set(msiBits win32)
  endif()
  # What the ZIP holds of the robot library: the simulator, the DLL that the
  # build was built against, or, built against an import library, none. The
  # folder's list gives a DLL's line: its name, then what it is.
  set(dllName libpc-side-tovrik-library.dll)
  set(dllListing "")
  set(column "\n                                ")
  if(TARGET pc-side-tovrik-library)
    install(TARGETS pc-side-tovrik-library RUNTIME DESTINATION .)
    set(holds simulator)
    set(dllWhat "the robot communication library: in this${column}ZIP a simulator of the robots, for trying")
    string(APPEND dllWhat "${column}back-ir out without them")
  else()
    # The DLL by the name that back-ir.exe imports, which the import library
    # holds, whatever its own file is called.
    get_target_property(dllName tovrik::library INTERFACE_BACK_IR_RECORDED_NAME)
    get_target_property(dll tovrik::library IMPORTED_LOCATION)
    set(holds import)
    if(dll)
      install(FILES "${dll}" DESTINATION . RENAME "${dllName}")
      set(holds library)
      set(dllWhat "the robot communication library that${column}back-ir.exe was built against")
    endif()
  endif()
  if(NOT holds STREQUAL import)
    set(dllListing "${dllName}")
    string(LENGTH "${dllListing}" length)
    while(length LESS 32)
      string(APPEND dllListing " ")
      math(EXPR length "${length} + 1")
    endwhile()
    string(APPEND dllListing "${dllWhat}\n")
  endif()
  include(robot-library/default-latency.cmake)
  file(READ packaging/README-windows-${holds}.txt librarySection)
  string(CONFIGURE "${librarySection}" librarySection @ONLY)
  # configure_file gives CR LF to the template's own line ends only.
  string(REPLACE "\n" "\r\n" dllListing "${dllListing}")
  string(REPLACE "\n" "\r\n" librarySection "${librarySection}")
  # A README of its own for Windows, and the licence, with CR LF line ends.
  foreach(text IN ITEMS packaging/README-windows.txt LICENSE)
    get_filename_component(name "${text}" NAME_WE)
    string(REPLACE "-windows" "" name "${name}")
    configure_file(${text} ${PROJECT_BINARY_DIR}/windows/${name}.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES "${PROJECT_BINARY_DIR}/windows/${name}.txt" DESTINATION .)
  endforeach()
else()
  # An install into a prefix lists what it wrote beside an uninstall script
  # (packaging/uninstall-list.cmake), in a component of its own that no
  # package holds.
  set(BACK_IR_UNINSTALL_DIR ${CMAKE_INSTALL_DATADIR}/back-ir)
  set(destinations ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
    ${BACK_IR_UNINSTALL_DIR})
  list(APPEND destinations ${BACK_IR_PRIVATE_LIBDIR})
  cmakeSets(listValues source "${PROJECT_SOURCE_DIR}" destinations "${destinations}"
    listDir "${BACK_IR_UNINSTALL_DIR}")
  # The folders that the install makes, a package's included, get the mode
  # 0755 at its end: noted first, set last.
  cmakeSets(modeValues source "${PROJECT_SOURCE_DIR}" destinations "${destinations}")
  install(CODE "set(stage begin)\n${modeValues}include(\"\${source}/packaging/folder-modes.cmake\")")
  install(CODE "set(stage begin)\n${listValues}include(\"\${source}/packaging/uninstall-list.cmake\")"
    COMPONENT uninstall)
  # CMake lists an install's files in the build folder's install_manifest.txt;
  # one left there by root is removed first, so that its owner's next install
  # or package can write it.
  cmakeSets(manifest manifest "${PROJECT_BINARY_DIR}/install_manifest.txt")
  install(CODE "${manifest}file(REMOVE \"\${manifest}\")")
  install(TARGETS back-ir RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The simulator, or a copy of the library that back-ir was built against
  # and of the vendor's own libraries that it needs, in the private folder
  # where the installed back-ir's RUNPATH finds them: an install or a
  # package then starts wherever it is put, needing nothing else of the
  # machine but what dpkg-shlibdeps names.
  if(TARGET pc-side-tovrik-library)
    install(TARGETS pc-side-tovrik-library LIBRARY DESTINATION ${BACK_IR_PRIVATE_LIBDIR})
  else()
    get_target_property(carried tovrik::library INTERFACE_BACK_IR_CARRIED_FILES)
    foreach(file IN LISTS carried)
      cutAtBar("${file}" LAST path name)
      get_filename_component(subfolder "${name}" DIRECTORY)
      get_filename_component(name "${name}" NAME)
      install(FILES "${path}" DESTINATION ${BACK_IR_PRIVATE_LIBDIR}/${subfolder} RENAME "${name}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
  endif()
  set(recordedLibrary "")
  if(NOT TARGET pc-side-tovrik-library)
    get_target_property(recordedLibrary tovrik::library INTERFACE_BACK_IR_RECORDED_NAME)
  endif()
  # The man page, changelog and copyright are made as they are installed,
  # with the paths of the prefix installed to. Each value is written as a
  # bracket argument longer than any bracket it holds, so that it arrives
  # verbatim, quotes, backslashes, $, ; and ]==] included.
  # NEWS as configure read it, which the documents are made from: an edit
  # of NEWS after configure reaches them with the version and time stamps
  # of the project and its packages, at the next build's configure, not
  # alone at an install or cpack before it.
  configure_file(${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_BINARY_DIR}/packaging/NEWS COPYONLY)
  cmakeSets(values source "${PROJECT_SOURCE_DIR}" maintainer "${BACK_IR_MAINTAINER}"
    privateLibDir "${BACK_IR_PRIVATE_LIBDIR}" library "${TOVRIK_LIBRARY}" recordedLibrary "${recordedLibrary}"
    mandir "${CMAKE_INSTALL_MANDIR}" docdir "${CMAKE_INSTALL_DOCDIR}" news "${PROJECT_BINARY_DIR}/packaging/NEWS")
  install(CODE "${values}include(\"\${source}/packaging/install-docs.cmake\")")
  install(CODE "set(stage end)\n${listValues}include(\"\${source}/packaging/uninstall-list.cmake\")"
    COMPONENT uninstall)
  install(CODE "set(stage end)\n${modeValues}include(\"\${source}/packaging/folder-modes.cmake\")")
endif()

# ---- Package ----

set(CPACK_PACKAGE_NAME back-ir)
# A package holds everything but the uninstall list and script.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
# Values reach the package as they were given, quotes and all.
set(CPACK_VERBATIM_VARIABLES ON)
# Every time stamp in a package is the time of the newest release in NEWS,
# unless SOURCE_DATE_EPOCH says otherwise, so that the same commit makes the
# same package bytes at any time; and in UTC, since a ZIP entry's DOS time
# is written in the local time of the machine that packs it.
file(WRITE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake"
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${BACK_IR_RELEASE_EPOCH})\nendif()\nset(ENV{TZ} UTC0)\n")
# CPack converts the paths that it packs with the C library's locale, and
# without a UTF-8 one it cannot pack a path outside ASCII ("Can't lstat"):
# it is refused at once, with the cure.
file(APPEND "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake" [[
set(locale "$ENV{LC_ALL}")
if(locale STREQUAL "")
  set(locale "$ENV{LC_CTYPE}")
endif()
if(locale STREQUAL "")
  set(locale "$ENV{LANG}")
endif()
# Nor can it split its list of projects where the build folder's path
# holds a ']'.
if(CMAKE_CURRENT_LIST_DIR MATCHES "]")
  message(FATAL_ERROR "back-ir: '${CMAKE_CURRENT_LIST_DIR}' holds a ']', which CPack cannot carry "
    "in its list of projects to pack: build in a folder whose path has none")
endif()
string(HEX "${CPACK_PACKAGE_DIRECTORY}" hex)
if(NOT locale MATCHES "[Uu][Tt][Ff]-?8" AND hex MATCHES "^(..)*[89a-f]")
  message(FATAL_ERROR "back-ir: '${CPACK_PACKAGE_DIRECTORY}' holds letters outside ASCII, which CPack "
    "packs only under a UTF-8 locale, and the locale is '${locale}': run LC_ALL=C.UTF-8 cpack")
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake")
# The same bytes whatever the builder's umask and user (CPack 3.19 and
# later run it).
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/normalize-package.cmake")
if(WIN32)
  # back-ir-VERSION-win64.zip, or -win32.zip, and beside it the same files
  # as a Windows Installer package, back-ir-VERSION-win64.msi (-win32.msi),
  # which packaging/msi.cmake makes from what CPack staged. Each
  # architecture's UpgradeCode stays the same for every release.
  set(CPACK_GENERATOR ZIP External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_REQUESTED_VERSIONS 1.0)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT "${PROJECT_SOURCE_DIR}/packaging/msi.cmake")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_BACK_IR_MSI_ARCH x64)
    set(CPACK_BACK_IR_MSI_UPGRADE_CODE AC218177-3FE3-401C-901E-0A150B38BE2B)
  else()
    set(CPACK_BACK_IR_MSI_ARCH x86)
    set(CPACK_BACK_IR_MSI_UPGRADE_CODE E312394C-081B-4DC9-8DD7-84921E890998)
  endif()
  # What sets one package of a version apart from another: the library it
  # holds.
  set(CPACK_BACK_IR_MSI_CONTENTS "${holds} ${dllName}")
  set(CPACK_BACK_IR_MAINTAINER "${BACK_IR_MAINTAINER}")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BACK_IR_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION "back-ir asks an operator for the addresses of four robots, switches on
each robot's back IR through the robot communication library, and prints a
line for every robot that does not answer in time.")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # The install runs with the package's own prefix, so that the man page
  # names the paths the package installs.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX /usr)
  # dpkg-shlibdeps computes Depends; the robot library, the simulator or the
  # copy of another, is looked up in the build's private folder, which holds
  # either, and adds no dependency.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/${BACK_IR_PRIVATE_LIBDIR}")
  # CPack 3.19 and later run such scripts on the staged files.
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/staged-modes.cmake")
  # A cross-build's package is for its target's architecture. dpkg-shlibdeps
  # then computes its dependencies from the target's C library installed
  # beside the machine's own (multiarch: libc6:i386, say), whose folders it
  # is given first, before a compatibility library of the machine's own
  # (libc6-i386 in /lib32) could answer.
  if(BACK_IR_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BACK_IR_DEBIAN_ARCH})
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      /lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    file(APPEND "${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake"
      "set(ENV{DEB_HOST_ARCH} ${BACK_IR_DEBIAN_ARCH})\n")
  endif()
endif()
include(CPack)
