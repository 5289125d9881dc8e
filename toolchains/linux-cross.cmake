# What the Linux cross-builds share, with Debian's cross compilers. The file
# that includes this one sets:
#   BACK_IR_TRIPLET        the GNU triplet of the compilers and their sysroot
#   CMAKE_SYSTEM_PROCESSOR the processor
#   BACK_IR_MULTIARCH      Debian's multiarch folder name for it
#   BACK_IR_DEBIAN_ARCH    Debian's name of the architecture
#   BACK_IR_QEMU           the qemu-user emulator that runs its programs here
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${BACK_IR_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BACK_IR_TRIPLET}-g++)
# The target's multiarch folder: where the simulator's private folder lies,
# and one of the folders its loader searches by default.
set(CMAKE_LIBRARY_ARCHITECTURE ${BACK_IR_MULTIARCH})
set(CMAKE_FIND_ROOT_PATH /usr/${BACK_IR_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs run under qemu-user, with the cross compiler's C library.
set(CMAKE_CROSSCOMPILING_EMULATOR ${BACK_IR_QEMU} -L /usr/${BACK_IR_TRIPLET})
