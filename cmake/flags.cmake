# The compile and link flags of the utility and the simulator, as targets
# that both link: back-ir-c-runtime-only, which brings back-ir-hardened.

# A sanitized build: everything, the tests included, and the C++ library's
# own checks (the bounds of std::array's operator[], which no sanitizer
# sees inside an object: a write one past a member lands in its padding).
if(BACK_IR_SANITIZED)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    $<$<COMPILE_LANGUAGE:CXX>:-D_GLIBCXX_ASSERTIONS>)
  add_link_options(-fsanitize=address,undefined)
endif()

# The utility and the simulator use nothing of the C++ runtime: no exceptions,
# no RTTI, and the runtime libraries are linked only if something needs them.
# (clang leaves the sanitizer runtime out of shared libraries, so they may
# have undefined symbols in a sanitized build.)
add_library(back-ir-c-runtime-only INTERFACE)
if(MSVC)
  target_compile_options(back-ir-c-runtime-only INTERFACE $<$<COMPILE_LANGUAGE:CXX>:/GR- /EHs-c->)
else()
  target_compile_options(back-ir-c-runtime-only INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
endif()
# On Windows, MinGW's own runtime pieces are linked in statically, so that
# nothing but the C runtime DLL is imported besides the robot library.
if(WIN32)
  if(MINGW)
    target_link_options(back-ir-c-runtime-only INTERFACE -static)
  endif()
else()
  target_link_options(back-ir-c-runtime-only INTERFACE
    LINKER:--as-needed $<$<NOT:$<BOOL:${BACK_IR_SANITIZED}>>:LINKER:--no-undefined>)
endif()

# The hardening flags of Debian's dpkg-buildflags, for the utility and the
# simulator alike: a stack protector, checked string and format functions
# (in the optimised configurations, as they need), position-independent code,
# relocations read-only after immediate binding, and the architecture's own
# (stack clash and control-flow protection, from its row of
# cmake/architectures.cmake). Windows builds get none of the compile flags:
# MinGW's stack protector and checked functions come from libssp, which would
# make back-ir.exe import ADVAPI32.dll; its linker marks the programs for
# address-space randomisation and no-execute data by default.
add_library(back-ir-hardened INTERFACE)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  separate_arguments(architectureHardening UNIX_COMMAND "${build_hardening}")
  target_compile_options(back-ir-hardened INTERFACE
    -fstack-protector-strong -Wformat -Werror=format-security ${architectureHardening}
    $<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(back-ir-hardened INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
# The same commit builds the same bytes wherever and whenever it is built:
# no folder of the build machine in the debugging information, no date or
# time of the build (__DATE__ and __TIME__ are errors), and on Windows no
# link time in the PE header.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(back-ir-hardened INTERFACE -Werror=date-time
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=" "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
endif()
if(MINGW)
  target_link_options(back-ir-hardened INTERFACE LINKER:--no-insert-timestamp)
endif()
target_link_libraries(back-ir-c-runtime-only INTERFACE back-ir-hardened)
