# setRunpath(TARGET): the RUNPATH by which the program finds the robot
# library (BUILDING.md says why): back-ir's private folder, where the build
# and the install put the simulator or a copy of another library. On
# Windows the DLL is found beside the program: a build against a DLL copies
# it there, by the name that the program imports, so that the build folder's
# program starts as the unpacked ZIP's does.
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
  # The same RUNPATH in the build tree and installed, so that nothing is
  # rewritten at install: the private folder, where the build and the
  # install put the simulator or a copy of another library.
  target_link_options(${target} PRIVATE LINKER:--enable-new-dtags)
  file(RELATIVE_PATH binToLib /${CMAKE_INSTALL_BINDIR} /${BACK_IR_PRIVATE_LIBDIR})
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/${binToLib}")
endfunction()
