# Every CTest test has a time limit, so that a hang fails that one test instead of stalling the
# run. SLANGQUIZ_TEST_TIMEOUT is the default; a test that needs more sets its own TIMEOUT.
set(SLANGQUIZ_TEST_TIMEOUT 60 CACHE STRING "Default time limit of one test, in seconds")

# Call at the end of every CMakeLists.txt that calls add_test: each test of that folder without
# a TIMEOUT gets the default. (CMake 3.25 sets test properties only in the test's own folder.)
# Tests found by gtest_discover_tests take it in the call: PROPERTIES TIMEOUT ...
function(slangquiz_test_time_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${SLANGQUIZ_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
