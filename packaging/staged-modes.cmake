# Run by cpack on the staged files: every folder of the package gets the
# mode 0755 whatever the builder's umask, the ones that CPack made itself
# (./usr) included.
execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -type d -exec chmod 0755 {} +
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "back-ir: cannot give the folders of '${CPACK_TEMPORARY_INSTALL_DIRECTORY}' the mode 0755")
endif()
