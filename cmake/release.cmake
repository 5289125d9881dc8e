# BACK_IR_VERSION and BACK_IR_RELEASE_EPOCH: the version of the newest
# release in NEWS, which the project takes, and its time, which every time
# stamp of a package takes. Read before project(); an edit of NEWS
# configures the build again.
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)
get_filename_component(news ${CMAKE_CURRENT_LIST_DIR}/../NEWS ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news})
file(STRINGS ${news} newest REGEX "^back-ir " LIMIT_COUNT 1)
releaseLine("${newest}" BACK_IR_VERSION BACK_IR_RELEASE_EPOCH)
if(NOT BACK_IR_VERSION)
  message(FATAL_ERROR "NEWS: no release line 'back-ir VERSION (YYYY-MM-DD[ HH:MM UTC])' at the top")
endif()
