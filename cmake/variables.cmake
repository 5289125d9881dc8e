# The project's settings and options: the language standard, the compile
# commands, the folders it installs to, and the robot library to link.

# CMake's own look at the compiler (3.25 at least) learns nothing when the
# build folder's path holds a ']', the multiarch folder included, without
# which the simulator's folder and find_package(GTest) go wrong; GCC and
# clang name it themselves.
if(NOT CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_HOST_UNIX AND CMAKE_C_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-multiarch OUTPUT_VARIABLE multiarch
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND multiarch MATCHES "^[a-z0-9_]+-[a-z0-9_-]+$")
    set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
  endif()
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# No C++ modules here, so no scan for them (CMake 3.28 and later scan C++20
# sources with Ninja, with flags that clang-tidy does not know).
set(CMAKE_CXX_SCAN_FOR_MODULES OFF)
# The compile commands, for clang-tidy and for the test that compares the
# hardening flags with dpkg-buildflags' (CMake's own entry is empty unless
# it is given).
if("${CMAKE_EXPORT_COMPILE_COMMANDS}" STREQUAL "")
  set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
endif()
option(BACK_IR_FUZZ "Build the fuzz target (needs clang)" OFF)
option(BACK_IR_SANITIZED "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
include(GNUInstallDirs)
# The simulator's folder: private to back-ir, so that it never shadows a real
# library installed for the whole system. Below the multiarch folder where
# there is one: the loader's cache holds neither, and a package then needs
# no ldconfig call in its maintainer scripts.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(BACK_IR_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/back-ir)
else()
  set(BACK_IR_PRIVATE_LIBDIR lib/back-ir)
endif()
# The value as given: a new cache entry of a path type is made a path, its
# ';' splitting it into a list and its '\' turned into '/', so the robot
# library's check reads the characters that it refuses here.
set(BACK_IR_GIVEN_LIBRARY "$CACHE{TOVRIK_LIBRARY}")
set(TOVRIK_LIBRARY "" CACHE FILEPATH
  "The robot communication library to link back-ir against; empty: the simulator")
set(TOVRIK_HEADER "" CACHE FILEPATH
  "The robot library vendor's header, which configure compares with back-ir's declarations of the four operations; empty: none")
set(BACK_IR_MAINTAINER "back-ir maintainers <back-ir@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")

include(${PROJECT_SOURCE_DIR}/cmake/architectures.cmake)
# What this build makes: its key, and build_name, build_preset and the rest.
architectureKey("${CMAKE_SYSTEM_PROCESSOR}" BACK_IR_ARCHITECTURE)
architecture(${BACK_IR_ARCHITECTURE} build)

include(${PROJECT_SOURCE_DIR}/cmake/flags.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/runpath.cmake)
