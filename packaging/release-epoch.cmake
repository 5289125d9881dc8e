# BACK_IR_RELEASE_EPOCH: the time of the newest release in NEWS, which every
# time stamp of a package takes. An edit of NEWS configures the build again.
include(${PROJECT_SOURCE_DIR}/packaging/news.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS newest REGEX "^back-ir " LIMIT_COUNT 1)
releaseLine("${newest}" version BACK_IR_RELEASE_EPOCH)
if(NOT version)
  message(FATAL_ERROR "NEWS: no release line 'back-ir VERSION (YYYY-MM-DD[ HH:MM UTC])' at the top")
endif()
