# Removes what the installs of back-ir into this prefix put there, as the
# list installed-files beside this script names it, and nothing else: the
# files, then the folders that the installs made, those that are empty.
# usage: cmake -P PREFIX/share/back-ir/uninstall.cmake
cmake_minimum_required(VERSION 3.18)
set(here "${CMAKE_CURRENT_LIST_DIR}")
set(list "${here}/installed-files")
if(NOT EXISTS "${list}")
  message(FATAL_ERROR "back-ir: '${list}' does not exist, so nothing is removed")
endif()
# The prefix: the list's folder less the part of it that the list gives.
file(STRINGS "${list}" lines)
set(files "")
set(folders "")
set(listDir "")
foreach(line IN LISTS lines)
  if(line MATCHES "^(file|folder) (.+)$")
    set(kind "${CMAKE_MATCH_1}")
    set(path "${CMAKE_MATCH_2}")
    # Every entry lies inside the prefix: relative, without a '..'.
    if(IS_ABSOLUTE "${path}" OR "/${path}/" MATCHES "/\\.\\.?/")
      message(FATAL_ERROR "back-ir: '${list}' names '${path}', which may lie outside the prefix, "
        "so nothing is removed")
    endif()
    list(APPEND ${kind}s "${path}")
    if(path MATCHES "^(.*)/installed-files$")
      set(listDir "${CMAKE_MATCH_1}")
    endif()
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "back-ir: '${list}' holds the line '${line}', which it cannot read, "
      "so nothing is removed")
  endif()
endforeach()
string(LENGTH "${here}" hereLength)
string(LENGTH "/${listDir}" listDirLength)
math(EXPR prefixLength "${hereLength} - ${listDirLength}")
if(listDir STREQUAL "" OR prefixLength LESS 0)
  message(FATAL_ERROR "back-ir: '${list}' does not name itself, so nothing is removed")
endif()
string(SUBSTRING "${here}" ${prefixLength} -1 tail)
string(SUBSTRING "${here}" 0 ${prefixLength} prefix)
if(NOT tail STREQUAL "/${listDir}")
  message(FATAL_ERROR "back-ir: '${list}' does not lie where it says it does ('${listDir}'), "
    "so nothing is removed")
endif()

set(removed 0)
foreach(file IN LISTS files)
  if(EXISTS "${prefix}/${file}" OR IS_SYMLINK "${prefix}/${file}")
    file(REMOVE "${prefix}/${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
# A child folder sorts after its parent: in descending order the deepest
# come first. rmdir removes only an empty folder.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${prefix}/${folder}")
    execute_process(COMMAND rmdir -- "${prefix}/${folder}" ERROR_QUIET)
  endif()
endforeach()
message("back-ir: removed ${removed} files from '${prefix}'")
