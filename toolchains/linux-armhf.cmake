# 32-bit ARM Linux with hard float, as Raspberry Pi OS 32-bit, with Debian's
# cross compiler (package g++-arm-linux-gnueabihf); its programs run here
# under qemu-arm.
set(BACK_IR_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(BACK_IR_MULTIARCH arm-linux-gnueabihf)
set(BACK_IR_DEBIAN_ARCH armhf)
set(BACK_IR_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
