# setRunpath(TARGET): the RUNPATH by which the program finds the robot
# library, in the build tree and installed alike (BUILDING.md says why): the
# simulator's private folder, or another library's own folder unless the
# loader searches it anyway. On Windows the DLL is found beside the program:
# a build against a DLL copies it there, by the name that the program
# imports, so that the build folder's program starts as the unpacked ZIP's
# does.
function(setRunpath target)
  if(WIN32)
    if(NOT TARGET pc-side-tovrik-library)
      get_target_property(dll tovrik::library IMPORTED_LOCATION)
      get_target_property(imported tovrik::library INTERFACE_BACK_IR_RECORDED_NAME)
      if(dll)
        add_custom_command(TARGET ${target} POST_BUILD
          COMMAND ${CMAKE_COMMAND} -E copy_if_different "${dll}" "$<TARGET_FILE_DIR:${target}>/${imported}"
          VERBATIM)
      endif()
    endif()
    return()
  endif()
  target_link_options(${target} PRIVATE LINKER:--enable-new-dtags)
  if(TARGET pc-side-tovrik-library)
    file(RELATIVE_PATH binToLib /${CMAKE_INSTALL_BINDIR} /${BACK_IR_PRIVATE_LIBDIR})
    set(runpath "$ORIGIN/${binToLib}")
  else()
    get_target_property(runpath tovrik::library INTERFACE_BACK_IR_FOLDER)
    # The folders that Debian's loader searches by default (ld.so --help
    # lists them): not /lib64 and /usr/lib64, which hold only the loader.
    set(systemFolders /lib /usr/lib)
    if(CMAKE_LIBRARY_ARCHITECTURE)
      list(APPEND systemFolders /lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    endif()
    if(runpath IN_LIST systemFolders)
      set(runpath "")
    endif()
  endif()
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${runpath}")
endfunction()
