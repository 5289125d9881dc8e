# Run by cpack on the staged files of a build against an installed robot
# library: the packaged back-ir carries no RUNPATH.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/back-ir")
foreach(program IN LISTS programs)
  file(RPATH_REMOVE FILE "${program}")
endforeach()
