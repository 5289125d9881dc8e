# The one reader of NEWS's release lines: "back-ir VERSION (YYYY-MM-DD)", or
# with the time, "(YYYY-MM-DD HH:MM UTC)", for releases made on one day,
# whose changelog entries must be dated apart.

# releaseLine(LINE VERSION-OUT EPOCH-OUT): a release line's version and its
# time in seconds since 1970-01-01 (its day at 00:00 UTC where the line
# gives no time); both empty for any other line.
function(releaseLine line versionOut epochOut)
  set(${versionOut} "" PARENT_SCOPE)
  set(${epochOut} "" PARENT_SCOPE)
  if(NOT line MATCHES "^back-ir ([0-9.]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])( ([0-9][0-9]):([0-9][0-9]) UTC)?\\)$")
    return()
  endif()
  set(minutes 0)
  if(CMAKE_MATCH_5)
    math(EXPR minutes "${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
  endif()
  # Days since 1970-01-01 of a date in the Gregorian calendar; CMake has no
  # function that reads a date.
  math(EXPR year "${CMAKE_MATCH_2}")
  math(EXPR month "${CMAKE_MATCH_3}")
  math(EXPR day "${CMAKE_MATCH_4}")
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
  math(EXPR epoch "(${era} * 146097 + ${dayOfEra} - 719468) * 86400 + ${minutes} * 60")
  set(${versionOut} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${epochOut} "${epoch}" PARENT_SCOPE)
endfunction()

# formatEpoch(EPOCH FORMAT OUT): EPOCH in UTC, in string(TIMESTAMP)'s FORMAT.
# string(TIMESTAMP) formats only the present or SOURCE_DATE_EPOCH, which is
# set for the call and then put back as it was (CPack reads it too).
function(formatEpoch epoch format out)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP formatted "${format}" UTC)
  if(DEFINED saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${out} "${formatted}" PARENT_SCOPE)
endfunction()
