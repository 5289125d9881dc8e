# Run by cpack on the staged files: every folder of the package gets the
# mode 0755 whatever the builder's umask, the ones that CPack made itself
# (./usr) included.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(folder IN ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" ${folders})
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    execute_process(COMMAND chmod 0755 "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "back-ir: cannot give '${folder}' the mode 0755")
    endif()
  endif()
endforeach()
