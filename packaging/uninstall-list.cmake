# Part of an install into a prefix, never of a package's: at the install's
# start (stage begin) it notes which folders that the install writes to are
# not there yet; at its end (stage end) it installs the uninstall script
# and, beside it, the list of every file that this install and earlier ones
# into the prefix wrote and of the folders they made, relative to the
# prefix, which the script removes and nothing else.
#
# The caller sets: stage, source, destinations (the install's folders,
# relative to the prefix) and listDir (the folder of the list and script).

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(list "${root}/${listDir}/installed-files")

if(stage STREQUAL "begin")
  set(backIrFiles "")
  set(backIrFolders "")
  if(EXISTS "${list}")
    file(STRINGS "${list}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^file (.+)$")
        list(APPEND backIrFiles "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^folder (.+)$")
        list(APPEND backIrFolders "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(made "")
  foreach(folder IN LISTS destinations)
    while(NOT folder STREQUAL "")
      if(NOT IS_DIRECTORY "${root}/${folder}")
        list(APPEND made "${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(APPEND backIrFolders ${made})
  # CMake's install of a file is no atomic step, so installs into one
  # prefix at once wait for each other, on a lock beside the list (its
  # folder gets its mode at the install's end, packaging/folder-modes.cmake).
  file(MAKE_DIRECTORY "${root}/${listDir}")
  file(LOCK "${root}/${listDir}/install.lock" GUARD PROCESS TIMEOUT 600 RESULT_VARIABLE locked)
  if(NOT locked EQUAL 0)
    message(FATAL_ERROR "back-ir: cannot lock '${root}/${listDir}/install.lock': ${locked}")
  endif()
  execute_process(COMMAND chmod 0644 "${root}/${listDir}/install.lock")
  return()
endif()

file(INSTALL "${source}/packaging/uninstall.cmake" DESTINATION "${CMAKE_INSTALL_PREFIX}/${listDir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND backIrFiles "${listDir}/installed-files" "${listDir}/install.lock")
# A ']' in the prefix's path would keep CMake from splitting the list of
# installed files: the brackets are set aside while it does.
string(REPLACE "[" "<open-bracket>" manifest "${CMAKE_INSTALL_MANIFEST_FILES}")
string(REPLACE "]" "<close-bracket>" manifest "${manifest}")
foreach(file IN LISTS manifest)
  string(REPLACE "<open-bracket>" "[" file "${file}")
  string(REPLACE "<close-bracket>" "]" file "${file}")
  string(FIND "${file}" "${root}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "back-ir: '${file}' was installed outside '${root}'")
  endif()
  string(LENGTH "${root}/" length)
  string(SUBSTRING "${file}" ${length} -1 file)
  list(APPEND backIrFiles "${file}")
endforeach()
list(REMOVE_DUPLICATES backIrFiles)
list(REMOVE_DUPLICATES backIrFolders)
set(text "")
foreach(file IN LISTS backIrFiles)
  string(APPEND text "file ${file}\n")
endforeach()
foreach(folder IN LISTS backIrFolders)
  string(APPEND text "folder ${folder}\n")
endforeach()
# Written aside, then installed: its mode is then 0644 whatever the umask.
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "back-ir: cannot make a temporary folder for the list of installed files (mktemp -d failed)")
endif()
file(WRITE "${work}/installed-files" "${text}")
file(INSTALL "${work}/installed-files" DESTINATION "${CMAKE_INSTALL_PREFIX}/${listDir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(REMOVE_RECURSE "${work}")
