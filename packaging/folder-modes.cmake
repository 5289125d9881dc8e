# Part of every install, a package's included: the folders that the install
# makes get the mode 0755 whatever the umask, as Debian asks (CMake makes
# them with the umask applied, 0700 under 0077, whatever
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says). At the install's start
# (stage begin) it notes the folders to be made: those of the install's
# destinations, relative to the prefix, and how many of the prefix's own
# are missing; at its end it sets their mode. Folders that were there keep
# theirs. (Relative paths and a count, not a list of paths: a ']' in the
# prefix's path would keep CMake from splitting such a list.)
#
# The caller sets: stage, and destinations (the install's folders,
# relative to the prefix).

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(stage STREQUAL "begin")
  set(backIrMadeFolders "")
  foreach(folder IN LISTS destinations)
    while(NOT folder STREQUAL "" AND NOT IS_DIRECTORY "${root}/${folder}")
      list(APPEND backIrMadeFolders "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  set(backIrMadePrefixFolders 0)
  set(folder "${root}")
  while(NOT IS_DIRECTORY "${folder}")
    math(EXPR backIrMadePrefixFolders "${backIrMadePrefixFolders} + 1")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  return()
endif()

function(folderMode folder)
  if(IS_DIRECTORY "${folder}")
    execute_process(COMMAND chmod 0755 "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "back-ir: cannot give '${folder}' the mode 0755")
    endif()
  endif()
endfunction()
foreach(folder IN LISTS backIrMadeFolders)
  folderMode("${root}/${folder}")
endforeach()
set(folder "${root}")
while(backIrMadePrefixFolders GREATER 0)
  folderMode("${folder}")
  get_filename_component(folder "${folder}" DIRECTORY)
  math(EXPR backIrMadePrefixFolders "${backIrMadePrefixFolders} - 1")
endwhile()
