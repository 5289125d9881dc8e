# A Windows cross-build with Debian's MinGW-w64 compilers (package
# g++-mingw-w64-ARCH-posix) for the target whose key BACK_IR_TARGET holds:
# its row of cmake/architectures.cmake gives the compilers' triplet and the
# processor. For example:
#   cmake -DCMAKE_TOOLCHAIN_FILE=toolchains/mingw-w64.cmake -DBACK_IR_TARGET=x86 ...
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/architectures.cmake)
toolchainTarget(windows)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
set(CMAKE_C_COMPILER ${target_windowsTriplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${target_windowsTriplet}-g++-posix)
set(CMAKE_RC_COMPILER ${target_windowsTriplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${target_windowsTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
