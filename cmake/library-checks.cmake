# What configure proves of a robot library given as TOVRIK_LIBRARY before
# back-ir is linked against it, read by robot-library/CMakeLists.txt. Each
# function stops configure with one message naming the cause and the cure.

# followLinkerScript(LIBRARY OUT): a library file that is a linker script
# (INPUT(librobots.so.3), as glibc's libc.so is one) stands for the one
# library that it names in its own folder, which the linker would take and
# which is then checked and recorded; OUT is that library, or LIBRARY where
# the file is no linker script. Any other script is refused, saying so.
function(followLinkerScript library out)
  set(${out} "${library}" PARENT_SCOPE)
  file(READ "${library}" start LIMIT 4 HEX)
  if(start STREQUAL "7f454c46")
    return()
  endif()
  file(READ "${library}" script LIMIT 4096)
  # Its comments, then its one command.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " script "${script}")
  if(NOT script MATCHES "^[ \t\r\n]*(INPUT|GROUP)[ \t\r\n]*\\(([^()]*)\\)[ \t\r\n]*$")
    return()
  endif()
  set(command "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "[ \t\r\n,]+" ";" named "${CMAKE_MATCH_2}")
  list(REMOVE_ITEM named "")
  list(LENGTH named count)
  get_filename_component(folder "${library}" DIRECTORY)
  set(file "")
  if(count EQUAL 1)
    get_filename_component(file "${named}" NAME)
    get_filename_component(namedFolder "${named}" DIRECTORY)
    if(NOT (namedFolder STREQUAL "" OR namedFolder STREQUAL folder) OR named MATCHES "^-l"
        OR NOT EXISTS "${folder}/${file}")
      set(file "")
    endif()
  endif()
  if(file STREQUAL "")
    list(JOIN named " " named)
    message(FATAL_ERROR "TOVRIK_LIBRARY: '${library}' is a linker script, ${command}(${named}), and back-ir "
      "takes only one that names a single library beside it: give the library itself instead")
  endif()
  set(${out} "${folder}/${file}" PARENT_SCOPE)
endfunction()

# requireLoadable(LIBRARY FOLDER OUT): every library that LIBRARY needs, and theirs in
# turn, is found as the loader will find it when back-ir starts (through the
# needing library's own RUNPATH or RPATH, $ORIGIN included, then the
# loader's configured and default folders; neither back-ir's RUNPATH nor
# LD_LIBRARY_PATH counts, so the verdict does not depend on whoever
# configures), and each holds the symbol versions asked of it (a library
# built against a newer C library than the target's asks for versions that
# this one lacks). OUT: those that lie in FOLDER (back-ir's folder of the
# library) or below it, the vendor's own, which install beside the library.
function(requireLoadable library folder out)
  file(GET_RUNTIME_DEPENDENCIES LIBRARIES "${library}"
    RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
  set(own "")
  foreach(dependency IN LISTS resolved)
    string(FIND "${dependency}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND own "${dependency}")
    endif()
  endforeach()
  set(${out} "${own}" PARENT_SCOPE)
  foreach(missing IN LISTS unresolved)
    if(EXISTS "${folder}/${missing}")
      set(cure "it lies beside the library, but the loader does not look there for the library's own "
        "needs: have the vendor link the library with a RUNPATH of $ORIGIN (-Wl,-rpath,'$ORIGIN'), or "
        "name '${folder}' in a file of /etc/ld.so.conf.d and run ldconfig")
    else()
      set(cure "install it where the loader looks (a folder of /etc/ld.so.conf.d, then run ldconfig), "
        "or in the library's own folder with a RUNPATH of $ORIGIN in the library")
    endif()
    message(FATAL_ERROR "TOVRIK_LIBRARY: '${library}' needs ${missing}, which the loader will not find "
      "when back-ir starts (it searches the library's own RUNPATH, then its configured and default "
      "folders, not back-ir's RUNPATH or LD_LIBRARY_PATH): " ${cure})
  endforeach()
  # Each file's version needs, "File: NAME" then its "Name: VERSION" lines,
  # against the versions that the file providing NAME defines.
  foreach(needing IN LISTS library resolved)
    execute_process(COMMAND "${CMAKE_READELF}" -V -W "${needing}" OUTPUT_VARIABLE versions
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "TOVRIK_LIBRARY: readelf cannot read the symbol versions of '${needing}'")
    endif()
    string(REGEX MATCH "Version needs section.*" needs "${versions}")
    string(REGEX MATCHALL "(File|Name): [^ \n]+" needs "${needs}")
    set(provider "")
    foreach(entry IN LISTS needs)
      if(entry MATCHES "^File: (.*)")
        set(provider "")
        foreach(candidate IN LISTS resolved)
          get_filename_component(candidateName "${candidate}" NAME)
          if(candidateName STREQUAL CMAKE_MATCH_1)
            set(provider "${candidate}")
          endif()
        endforeach()
        set(defined "")
        if(provider)
          execute_process(COMMAND "${CMAKE_READELF}" -V -W "${provider}" OUTPUT_VARIABLE definitions)
          string(REGEX MATCH "Version definition section[^\n]*\n.*Version needs section|Version definition section.*"
            definitions "${definitions}")
          string(REGEX MATCHALL "Name: [^ \n]+" defined "${definitions}")
        endif()
      elseif(provider AND entry MATCHES "^Name: (.*)" AND NOT entry IN_LIST defined)
        get_filename_component(needingName "${needing}" NAME)
        message(FATAL_ERROR "TOVRIK_LIBRARY: '${library}' needs the version ${CMAKE_MATCH_1} of "
          "'${provider}' (for ${needingName}), which that file does not have, so the loader would "
          "refuse it when back-ir starts: the library was built for a newer system than this build's "
          "target; ask its vendor for one built for it")
      endif()
    endforeach()
  endforeach()
endfunction()

# requireDeclarations(HEADER): the vendor's header HEADER declares the four
# operations as back-ir calls them: compiled together with back-ir's header,
# any other declaration (another calling convention, such as __stdcall on
# 32-bit Windows, or another parameter or result type) conflicts with
# back-ir's, and the message names the operation and the compiler's words.
function(requireDeclarations header)
  if(NOT EXISTS "${header}" OR IS_DIRECTORY "${header}")
    message(FATAL_ERROR "TOVRIK_HEADER: '${header}' is not a file")
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/header-check)
  file(WRITE ${work}/declarations.c "#include \"${header}\"\n"
    "/* The vendor's header may guard itself with the same name. */\n"
    "#undef PC_SIDE_TOVRIK_LIBRARY_H\n"
    "#include \"pc-side-tovrik-library.h\"\n"
    "int main(void) { return 0; }\n")
  try_compile(same ${work}/build SOURCES ${work}/declarations.c
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/robot-library"
    OUTPUT_VARIABLE output)
  if(same)
    return()
  endif()
  set(differing "")
  foreach(operation IN ITEMS startCommunication turnOnBackIR waitForUpdate stopCommunication)
    # The name quoted as the compiler quotes it, in ASCII or UTF-8 quotes.
    if(output MATCHES "error:[^\n]*[^A-Za-z0-9_]${operation}[^A-Za-z0-9_]")
      list(APPEND differing ${operation})
    endif()
  endforeach()
  string(REGEX MATCH "[^\n]*error:[^\n]*" first "${output}")
  if(differing)
    list(JOIN differing ", " differing)
    message(FATAL_ERROR "TOVRIK_HEADER: '${header}' declares ${differing} otherwise than back-ir calls "
      "them (as plain C functions, with the types of pc-side-tovrik-library.h), so back-ir would call "
      "the library wrongly; the compiler says: ${first}")
  endif()
  message(FATAL_ERROR "TOVRIK_HEADER: '${header}' does not compile with back-ir's declarations: ${first}")
endfunction()

# cutAtBar(TEXT FIRST|LAST LEFT RIGHT): TEXT cut at its first or last '|',
# not split as a list, since a path in it may hold any character but the
# line end: the rows of the tests' tables and the files that back-ir
# carries ("path|name", robot-library/CMakeLists.txt, cut at the last).
function(cutAtBar text which leftOut rightOut)
  if(which STREQUAL LAST)
    string(FIND "${text}" "|" bar REVERSE)
  else()
    string(FIND "${text}" "|" bar)
  endif()
  string(SUBSTRING "${text}" 0 ${bar} left)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${text}" ${bar} -1 right)
  set(${leftOut} "${left}" PARENT_SCOPE)
  set(${rightOut} "${right}" PARENT_SCOPE)
endfunction()
