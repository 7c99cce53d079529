# The committed src/tool/generated/ButtonFont.cpp is what measurebuttonfont gives on this
# machine now.
# MEASURE is the measurebuttonfont executable, COMMITTED the committed table, WORK a scratch file.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${MEASURE}" "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "measurebuttonfont failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}" "${COMMITTED}"
  RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "src/tool/generated/ButtonFont.cpp is not what the answer button measures now; run "
    "`cmake --build BUILD_DIR --target buttonfont` and commit the result")
endif()
file(REMOVE "${WORK}")
