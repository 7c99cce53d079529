# The res tests, run with cmake -P. CHECK selects one:
#   match     drawpictures, run on pictures/, gives byte for byte the committed files
#   headers   the committed icon and bitmap have the sizes and header fields the program needs
#   bad_maps  a damaged pixel map is refused with a message naming the file and line
# DRAW is the drawpictures executable, RES_DIR the res folder, WORK_ROOT where the temporary
# directory goes.
cmake_minimum_required(VERSION 3.25)

set(outputs MAINICON.ico ProgramIcon.bmp slangquiz.svg slangquiz-32.png)

function(make_work_dir var)
  string(RANDOM LENGTH 10 suffix)
  set(dir "${WORK_ROOT}/check-pictures-${CHECK}-${suffix}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(${var} "${dir}" PARENT_SCOPE)
endfunction()

# Bytes OFFSET.. of FILE as lower-case hex, compared with EXPECTED (blanks ignored).
function(expect_bytes file offset expected what)
  string(REPLACE " " "" expected "${expected}")
  string(LENGTH "${expected}" hex_length)
  math(EXPR length "${hex_length} / 2")
  file(READ "${file}" actual OFFSET ${offset} LIMIT ${length} HEX)
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${file}: ${what}: bytes ${offset}.. are ${actual}, expected ${expected}")
  endif()
endfunction()

function(expect_size file size)
  file(SIZE "${file}" actual)
  if(NOT actual EQUAL size)
    message(SEND_ERROR "${file}: ${actual} bytes, expected ${size}")
  endif()
endfunction()

if(CHECK STREQUAL "match")
  make_work_dir(work)
  execute_process(COMMAND "${DRAW}" "${RES_DIR}/pictures" "${work}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "drawpictures failed (${rc})")
  endif()
  foreach(name IN LISTS outputs)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${work}/${name}" "${RES_DIR}/${name}"
      RESULT_VARIABLE differ)
    if(differ)
      message(SEND_ERROR "res/${name} is not what res/pictures gives; "
        "run `cmake --build BUILD_DIR --target pictures` and commit the result")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${work}")

elseif(CHECK STREQUAL "headers")
  set(ico "${RES_DIR}/MAINICON.ico")
  expect_size("${ico}" 766)
  # reserved 0, type 1 (icon), 1 image
  expect_bytes("${ico}" 0 "0000 0100 0100" "icon header")
  # 32 x 32, 16 colours, reserved, 1 plane, 4 bits per pixel, 744 bytes at offset 22
  expect_bytes("${ico}" 6 "20 20 10 00 0100 0400 e8020000 16000000" "directory entry")
  # BITMAPINFOHEADER: 40 bytes, 32 wide, 64 high (colour rows and mask rows), 1 plane, 4 bits,
  # uncompressed, 640 bytes of pixels and mask
  expect_bytes("${ico}" 22 "28000000 20000000 40000000 0100 0400 00000000 80020000"
    "image header")
  # palette entry 0 black, entry 15 white (blue, green, red, 0)
  expect_bytes("${ico}" 62 "00000000" "palette entry 0")
  expect_bytes("${ico}" 122 "ffffff00" "palette entry 15")

  set(bmp "${RES_DIR}/ProgramIcon.bmp")
  # 14 + 40 + 34 rows of 104 bytes (102 padded to a multiple of 4)
  expect_size("${bmp}" 3590)
  expect_bytes("${bmp}" 0 "424d 060e0000 00000000 36000000" "file header")
  # 34 x 34, bottom-up (positive height), 1 plane, 24 bits, uncompressed, 3536 bytes of pixels
  expect_bytes("${bmp}" 14 "28000000 22000000 22000000 0100 1800 00000000 d00d0000"
    "info header")

  expect_bytes("${RES_DIR}/slangquiz-32.png" 0
    "89504e470d0a1a0a 0000000d 49484452 00000020 00000020 08 02" "PNG signature and IHDR")

elseif(CHECK STREQUAL "bad_maps")
  # Each case: a name, the map to damage, the pixel row to replace (0 = the first; -1 drops the
  # last row), the replacement row, and the message expected after "FILE:LINE: ", where LINE is
  # the replaced row's (or, for a dropped row, the last line's). The icon's rows are 32 wide.
  set(cases
    "short_row|mainicon.txt|3|...............................|pixel row of 31 characters, expected 32"
    "unknown_colour|mainicon.txt|0|...............X................|character 'X' in column 16 has no colour"
    "missing_row|programicon.txt|-1||33 pixel rows, expected 34"
    "long_row|programicon.txt|33|...................................|pixel row of 35 characters, expected 34"
  )
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 map)
    list(GET fields 2 row)
    list(GET fields 3 replacement)
    list(GET fields -1 expected)
    make_work_dir(work)
    file(COPY "${RES_DIR}/pictures/mainicon.txt" "${RES_DIR}/pictures/programicon.txt"
      DESTINATION "${work}")
    # Only the pixel rows go through a CMake list: the header may hold semicolons.
    file(READ "${work}/${map}" text)
    string(FIND "${text}" "\npixels\n" at)
    math(EXPR body_start "${at} + 8")
    string(SUBSTRING "${text}" 0 ${body_start} header)
    string(SUBSTRING "${text}" ${body_start} -1 body)
    string(REGEX MATCHALL "\n" newlines "${header}")
    list(LENGTH newlines header_lines)
    string(STRIP "${body}" body)
    string(REPLACE "\n" ";" rows "${body}")
    if(row EQUAL -1)
      list(POP_BACK rows)
      list(LENGTH rows line)
      math(EXPR line "${header_lines} + ${line}")
    else()
      list(REMOVE_AT rows ${row})
      list(INSERT rows ${row} "${replacement}")
      math(EXPR line "${header_lines} + ${row} + 1")
    endif()
    list(JOIN rows "\n" body)
    file(WRITE "${work}/${map}" "${header}${body}\n")
    set(expected "${map}:${line}: ${expected}")
    execute_process(COMMAND "${DRAW}" "${work}" "${work}"
      RESULT_VARIABLE rc ERROR_VARIABLE err)
    string(FIND "${err}" "${expected}" found)
    if(NOT rc EQUAL 1 OR found EQUAL -1)
      message(SEND_ERROR "${name}: exit ${rc}, message \"${err}\"; expected exit 1 and "
        "\"${expected}\"")
    endif()
    if(EXISTS "${work}/MAINICON.ico")
      message(SEND_ERROR "${name}: a picture was written although a map was refused")
    endif()
    file(REMOVE_RECURSE "${work}")
  endforeach()

else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
