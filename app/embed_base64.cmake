# Writes the file INPUT as standard base64 text into a C++ header OUTPUT that
# defines the character array NAME. Run with cmake -P at build time.
# CMake has no base64 encoder of its own and the build must not depend on a
# platform tool, so the encoding is done here, three bytes at a time.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

set(text "")
set(offset 0)
while(offset LESS byte_count)
  set(group 0)
  foreach(i RANGE 2)
    math(EXPR at "(${offset} + ${i}) * 2")
    set(byte 0)
    if(at LESS hex_length)
      string(SUBSTRING "${hex}" ${at} 2 pair)
      math(EXPR byte "0x${pair}")
    endif()
    math(EXPR group "(${group} << 8) | ${byte}")
  endforeach()
  math(EXPR left "${byte_count} - ${offset}")
  foreach(shift 18 12 6 0)
    if((shift EQUAL 6 AND left LESS 2) OR (shift EQUAL 0 AND left LESS 3))
      string(APPEND text "=")
    else()
      math(EXPR index "(${group} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 letter)
      string(APPEND text "${letter}")
    endif()
  endforeach()
  math(EXPR offset "${offset} + 3")
endwhile()

file(WRITE "${OUTPUT}"
  "// Generated at build time from ${INPUT}; do not edit.\n"
  "#pragma once\n"
  "inline constexpr char ${NAME}[] = \"${text}\";\n")
