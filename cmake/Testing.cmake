# How the project registers tests.
#
# Every CTest test has a time limit, so that a hang fails that one test instead of stalling the
# run. SLANGQUIZ_TEST_TIMEOUT is the default; a test that needs more sets its own TIMEOUT.
set(SLANGQUIZ_TEST_TIMEOUT 60 CACHE STRING "Default time limit of one test, in seconds")

# slangquiz_discover_tests(TARGET [PROPERTY VALUE]...): the GoogleTest cases of TARGET as CTest
# tests with the default time limit and the given properties (LABELS, ENVIRONMENT, ...). A
# parameterised case is named Suite/Test.Name/Case after its name generator; gtest's print of
# the parameter stays out of the name (for a struct without PrintTo it is a memory dump that
# changes from build to build).
function(slangquiz_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${SLANGQUIZ_TEST_TIMEOUT} ${ARGN})
endfunction()

# Call at the end of every CMakeLists.txt that calls add_test: each test of that folder without
# a TIMEOUT gets the default. (CMake 3.25 sets test properties only in the test's own folder.)
function(slangquiz_test_time_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${SLANGQUIZ_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
