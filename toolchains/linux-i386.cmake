# 32-bit x86 Linux, as on older lab PCs, with Debian's cross compiler
# (package g++-i686-linux-gnu); its programs run here under qemu-i386.
set(BACK_IR_TRIPLET i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BACK_IR_MULTIARCH i386-linux-gnu)
set(BACK_IR_DEBIAN_ARCH i386)
set(BACK_IR_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
