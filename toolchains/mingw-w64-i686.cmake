# Cross-building for 32-bit Windows with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-i686-posix).
set(BACK_IR_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
