# The bundled question bank: res/questions.txt (UTF-8, six lines a record) packed into the
# scrambled Data.txt at build time. ./run copies ${CMAKE_BINARY_DIR}/res/Data.txt into its play
# directory, so the file must land exactly there. Pack stops the build on any error in the bank.
set(bank_source ${CMAKE_CURRENT_SOURCE_DIR}/questions.txt)
set(bank_packed ${CMAKE_BINARY_DIR}/res/Data.txt)

if(NOT EXISTS ${bank_source})
  message(STATUS "res/questions.txt is missing: no bundled question bank")
  return()
endif()

add_custom_command(
  OUTPUT ${bank_packed}
  COMMAND slangquiz-file pack ${bank_source} -o ${bank_packed}
  DEPENDS slangquiz-file ${bank_source}
  COMMENT "Packing res/questions.txt into res/Data.txt"
  VERBATIM)
add_custom_target(bank ALL DEPENDS ${bank_packed})

# The packed bank must check clean: no errors and, with --strict, no warnings either: neither an
# answer that does not show whole on its button nor a cue that gives right answers away.
if(SLANGQUIZ_TESTS)
  add_test(NAME res.bank_check COMMAND slangquiz-file check --strict ${bank_packed})
  set_tests_properties(res.bank_check PROPERTIES LABELS "res;tool")
endif()
