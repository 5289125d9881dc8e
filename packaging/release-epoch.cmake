# BACK_IR_RELEASE_EPOCH: the time of the newest release in NEWS (its day at
# 00:00 UTC where the line gives no time), in seconds since 1970-01-01,
# which every time stamp of a package takes.
# An edit of NEWS configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS newest REGEX "^back-ir [0-9.]+ \\(" LIMIT_COUNT 1)
if(NOT newest MATCHES "\\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])( ([0-9][0-9]):([0-9][0-9]) UTC)?\\)$")
  message(FATAL_ERROR "NEWS: no release line 'back-ir VERSION (YYYY-MM-DD[ HH:MM UTC])' at the top")
endif()
set(minutes 0)
if(CMAKE_MATCH_4)
  math(EXPR minutes "${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
endif()
# Days since 1970-01-01 of a date in the Gregorian calendar.
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "${CMAKE_MATCH_2}")
math(EXPR day "${CMAKE_MATCH_3}")
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR yearOfEra "${year} - ${era} * 400")
math(EXPR dayOfYear "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR dayOfEra "${yearOfEra} * 365 + ${yearOfEra} / 4 - ${yearOfEra} / 100 + ${dayOfYear}")
math(EXPR BACK_IR_RELEASE_EPOCH "(${era} * 146097 + ${dayOfEra} - 719468) * 86400 + ${minutes} * 60")
