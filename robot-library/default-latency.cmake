# Sets simulatorLatencyUs to the simulated robots' default latency, read from
# the simulator's source beside this file, so that the documents that name it
# cannot drift.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/simulator.cpp" simulatorLatencyUs
  REGEX "^constexpr std::int32_t defaultLatencyUs = [0-9]+")
string(REGEX REPLACE "^[^=]*= ([0-9]+).*$" "\\1" simulatorLatencyUs "${simulatorLatencyUs}")
if(NOT simulatorLatencyUs MATCHES "^[0-9]+$")
  message(FATAL_ERROR "back-ir: robot-library/simulator.cpp holds no defaultLatencyUs")
endif()
if(DEFINED PROJECT_NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/simulator.cpp")
endif()
