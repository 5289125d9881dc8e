# The architectures that back-ir builds for, one row each, read wherever an
# architecture is named or recognised (the robot library's check, the tests
# that build a library for another one):
#   key|name|Linux preset|Windows preset|ELF machine|PE machine|Linux C compiler|Windows C compiler
# The name is what messages call it; "-" where there is none. Both 32-bit
# ARM rows share ELF machine 40: the flags tell hard from soft float.
set(BACK_IR_ARCHITECTURES
  "x86-64|64-bit x86-64|release|windows|62|0x8664|x86_64-linux-gnu-gcc|x86_64-w64-mingw32-gcc-posix"
  "x86|32-bit x86|linux-i386|windows-x86|3|0x14c|i686-linux-gnu-gcc|i686-w64-mingw32-gcc-posix"
  "armhf|32-bit ARM (hard float)|linux-armhf|-|40|0x1c4|arm-linux-gnueabihf-gcc|-"
  "armel|32-bit ARM (soft float)|-|-|40|-|-|-"
  "arm64|64-bit ARM|linux-arm64|-|183|0xaa64|aarch64-linux-gnu-gcc|-")
set(architectureFields name linuxPreset windowsPreset elf pe linuxCompiler windowsCompiler)

# architecture(KEY PREFIX): sets PREFIX_name, PREFIX_preset (the preset that
# builds for KEY on this system: Linux or Windows), PREFIX_elf, PREFIX_pe
# and PREFIX_compiler (the C compiler for KEY on this system), each empty
# where the row has "-"; an unknown KEY is named as it is.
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
      set(${prefix}_compiler "${windowsCompiler}" PARENT_SCOPE)
    else()
      set(${prefix}_preset "${linuxPreset}" PARENT_SCOPE)
      set(${prefix}_compiler "${linuxCompiler}" PARENT_SCOPE)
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

# What this build makes: its key, and build_name, build_preset and the rest.
architectureKey("${CMAKE_SYSTEM_PROCESSOR}" BACK_IR_ARCHITECTURE)
architecture(${BACK_IR_ARCHITECTURE} build)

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
