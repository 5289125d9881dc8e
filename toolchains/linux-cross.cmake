# A Linux cross-build with Debian's cross compilers (package g++-TRIPLET)
# for the target whose key BACK_IR_TARGET holds: its row of
# cmake/architectures.cmake gives the compilers' triplet, the processor,
# Debian's architecture and multiarch folder, and the qemu-user emulator
# that runs its programs here. For example:
#   cmake -DCMAKE_TOOLCHAIN_FILE=toolchains/linux-cross.cmake -DBACK_IR_TARGET=armhf ...
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/architectures.cmake)
toolchainTarget(linux)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${target_processor})
set(CMAKE_C_COMPILER ${target_linuxTriplet}-gcc)
set(CMAKE_CXX_COMPILER ${target_linuxTriplet}-g++)
set(BACK_IR_DEBIAN_ARCH ${target_debianArch})
# The target's multiarch folder: where the simulator's private folder lies,
# and one of the folders its loader searches by default.
set(CMAKE_LIBRARY_ARCHITECTURE ${target_multiarch})
set(CMAKE_FIND_ROOT_PATH /usr/${target_linuxTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs run under qemu-user, with the cross compiler's C library.
set(CMAKE_CROSSCOMPILING_EMULATOR ${target_qemu} -L /usr/${target_linuxTriplet})
