# Run by cpack on the packages it made: what the builder's umask and user
# left in them is made the same for every builder. A .deb's ar members get
# the mode 0644 (CPack gives them the modes its umask made), a ZIP's entries
# the owner and group 0 (CPack records the builder's).
# patch(OFFSET TEXT): writes TEXT (printf's format) at byte OFFSET of the
# package at hand.
macro(patch offset text)
  execute_process(COMMAND sh -c "printf '${text}' | dd of=\"$0\" bs=1 seek=$1 conv=notrunc 2>/dev/null"
    "${package}" ${offset} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "back-ir: cannot rewrite ${package} at byte ${offset}")
  endif()
endmacro()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" size)
  if(package MATCHES "\\.deb$")
    # The members' headers: 60 bytes each after the 8 of "!<arch>\n", the
    # mode at byte 40 of one, its size at byte 48; members start on even
    # bytes.
    set(at 8)
    while(at LESS size)
      file(READ "${package}" header OFFSET ${at} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 length)
      string(STRIP "${length}" length)
      math(EXPR modeAt "${at} + 40")
      patch(${modeAt} "100644  ")
      math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
  elseif(package MATCHES "\\.zip$")
    # Info-ZIP's Unix extra field, 0x7875: version 1, a 4-byte owner, a
    # 4-byte group, in each local and central header.
    file(READ "${package}" bytes HEX)
    set(from 0)
    while(TRUE)
      string(SUBSTRING "${bytes}" ${from} -1 rest)
      string(FIND "${rest}" "75780b000104" found)
      if(found EQUAL -1)
        break()
      endif()
      math(EXPR found "${from} + ${found}")
      math(EXPR from "${found} + 1")
      math(EXPR odd "${found} % 2")
      if(odd)
        continue()
      endif()
      math(EXPR owner "${found} / 2 + 6")
      math(EXPR group "${found} / 2 + 11")
      patch(${owner} "\\\\0\\\\0\\\\0\\\\0")
      patch(${group} "\\\\0\\\\0\\\\0\\\\0")
    endwhile()
  endif()
endforeach()
