# 64-bit ARM Linux, as Raspberry Pi OS 64-bit, with Debian's cross compiler
# (package g++-aarch64-linux-gnu); its programs run here under qemu-aarch64.
set(BACK_IR_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BACK_IR_MULTIARCH aarch64-linux-gnu)
set(BACK_IR_DEBIAN_ARCH arm64)
set(BACK_IR_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
