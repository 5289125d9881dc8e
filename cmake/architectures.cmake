# The targets that back-ir builds for, one row each, read wherever a target
# is built, named or recognised (the toolchain files, the robot library's
# check, the tests that build a library for another one):
#   key|name|processor|Linux preset|Windows preset|ELF machine|PE machine|
#   Linux triplet|Debian architecture|multiarch folder|qemu-user|Windows triplet|
#   hardening
# The name is what messages call it; "-" where there is none. The triplets
# name Debian's cross compilers (TRIPLET-gcc, and TRIPLET-gcc-posix for
# MinGW-w64). The hardening flags are those that Debian's dpkg-buildflags
# gives a Linux build of the architecture beyond the ones that every target
# gets (cmake/flags.cmake). Both 32-bit ARM rows share ELF machine 40: the
# flags tell hard from soft float. Adding a target is a row here and a
# preset that names its key (CMakePresets.json); CI runs every workflow
# preset.
set(BACK_IR_ARCHITECTURES
  "x86-64|64-bit x86-64|x86_64|release|windows|62|0x8664|x86_64-linux-gnu|amd64|x86_64-linux-gnu|qemu-x86_64|x86_64-w64-mingw32|-fstack-clash-protection -fcf-protection"
  "x86|32-bit x86|i686|linux-i386|windows-x86|3|0x14c|i686-linux-gnu|i386|i386-linux-gnu|qemu-i386|i686-w64-mingw32|-"
  "armhf|32-bit ARM (hard float)|armv7|linux-armhf|-|40|0x1c4|arm-linux-gnueabihf|armhf|arm-linux-gnueabihf|qemu-arm|-|-fstack-clash-protection"
  "armel|32-bit ARM (soft float)|-|-|-|40|-|-|-|-|-|-|-"
  "arm64|64-bit ARM|aarch64|linux-arm64|-|183|0xaa64|aarch64-linux-gnu|arm64|aarch64-linux-gnu|qemu-aarch64|-|-fstack-clash-protection -mbranch-protection=standard")
set(architectureFields name processor linuxPreset windowsPreset elf pe linuxTriplet debianArch multiarch qemu
  windowsTriplet hardening)

# architecture(KEY PREFIX): sets PREFIX_FIELD for every field of KEY's row,
# each empty where the row has "-", and PREFIX_preset and PREFIX_compiler,
# the preset and the C compiler that build for KEY on this system (Linux or
# Windows); an unknown KEY is named as it is.
function(architecture key prefix)
  foreach(field IN LISTS architectureFields ITEMS preset compiler)
    set(${prefix}_${field} "" PARENT_SCOPE)
  endforeach()
  set(${prefix}_name "${key}" PARENT_SCOPE)
  foreach(row IN LISTS BACK_IR_ARCHITECTURES)
    string(REPLACE "|" ";" row "${row}")
    list(POP_FRONT row rowKey)
    if(NOT rowKey STREQUAL key)
      continue()
    endif()
    foreach(field IN LISTS architectureFields)
      list(POP_FRONT row value)
      if(value STREQUAL "-")
        set(value "")
      endif()
      set(${field} "${value}")
      set(${prefix}_${field} "${value}" PARENT_SCOPE)
    endforeach()
    if(WIN32)
      set(${prefix}_preset "${windowsPreset}" PARENT_SCOPE)
      if(windowsTriplet)
        set(${prefix}_compiler "${windowsTriplet}-gcc-posix" PARENT_SCOPE)
      endif()
    else()
      set(${prefix}_preset "${linuxPreset}" PARENT_SCOPE)
      if(linuxTriplet)
        set(${prefix}_compiler "${linuxTriplet}-gcc" PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

# architectureKey(PROCESSOR OUT): the key of a CMAKE_SYSTEM_PROCESSOR value.
function(architectureKey processor out)
  if(processor MATCHES "^(x86_64|AMD64|amd64)$")
    set(key x86-64)
  elseif(processor MATCHES "^(i.86|x86)$")
    set(key x86)
  elseif(processor MATCHES "^(aarch64|arm64|ARM64)$")
    set(key arm64)
  elseif(processor MATCHES "^arm")
    set(key armhf)
  else()
    set(key "${processor}")
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

# architectureOf(FIELD NUMBER OUT): the key of the first row whose FIELD
# (elf or pe) is NUMBER, or "machine type NUMBER".
function(architectureOf field number out)
  list(FIND architectureFields ${field} index)
  math(EXPR index "${index} + 1")
  set(found "machine type ${number}")
  foreach(row IN LISTS BACK_IR_ARCHITECTURES)
    string(REPLACE "|" ";" row "${row}")
    list(GET row ${index} value)
    if(NOT value STREQUAL "-" AND found MATCHES "^machine type")
      math(EXPR value "${value}")
      if(value EQUAL number)
        list(GET row 0 found)
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -P cmake/architectures.cmake), prints every
# target's preset, one a line: the presets that make a package.
# In a toolchain file: sets the target_* fields of the row that
# BACK_IR_TARGET names, and passes that key on to CMake's test builds; a
# key of no row with a triplet for the system (linux or windows) stops the
# configure.
macro(toolchainTarget system)
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BACK_IR_TARGET)
  architecture("${BACK_IR_TARGET}" target)
  if(NOT target_${system}Triplet)
    message(FATAL_ERROR "BACK_IR_TARGET: '${BACK_IR_TARGET}' is not a key of a ${system} target in cmake/architectures.cmake")
  endif()
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(row IN LISTS BACK_IR_ARCHITECTURES)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 3 linuxPreset)
    list(GET row 4 windowsPreset)
    foreach(preset IN ITEMS ${linuxPreset} ${windowsPreset})
      if(NOT preset STREQUAL "-")
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${preset})
      endif()
    endforeach()
  endforeach()
endif()
