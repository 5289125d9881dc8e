# Part of every install, a package's included: the folders that the install
# makes get the mode 0755 whatever the umask, as Debian asks (CMake makes
# them with the umask applied, 0700 under 0077, whatever
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says). At the install's start
# (stage begin) it notes the folders to be made, up to the first that is
# there; at its end it sets their mode. Folders that were there keep
# theirs.
#
# The caller sets: stage, and destinations (the install's folders,
# relative to the prefix).

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(stage STREQUAL "begin")
  set(backIrMadeFolders "")
  foreach(folder IN LISTS destinations)
    set(path "${root}/${folder}")
    while(NOT IS_DIRECTORY "${path}")
      list(APPEND backIrMadeFolders "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
  endforeach()
  return()
endif()

foreach(folder IN LISTS backIrMadeFolders)
  if(IS_DIRECTORY "${folder}")
    execute_process(COMMAND chmod 0755 "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "back-ir: cannot give '${folder}' the mode 0755")
    endif()
  endif()
endforeach()
