# The tool's messages, as gettext's xgettext finds them in src/tool: every literal given to Tr or
# N_, the first argument of Format, and the two forms given to Counted and TrCounted. One list
# of keywords for the maintainer's target and for the test.
#
#   cmake -DSOURCE_DIR=TOP -DOUTPUT=FILE.pot [-DPO=FILE.po] [-DUPDATE=ON] -P po/Extract.cmake
#
# Writes FILE.pot. With PO, checks that FILE.po translates every message of it (msgcmp: a
# message missing, untranslated or fuzzy fails); with UPDATE as well, merges the new messages into
# FILE.po first (msgmerge), for a translator to fill in.
find_program(XGETTEXT xgettext REQUIRED)
file(GLOB sources ${SOURCE_DIR}/src/tool/*.cpp ${SOURCE_DIR}/src/tool/*.h)
list(SORT sources)
set(flags)
foreach(keyword Tr:1 N_:1 Format:1 Counted:2 Counted:3 TrCounted:2 TrCounted:3)
  # The {1} places are no printf directives, and "40 % of" is no "% o".
  list(APPEND flags --flag=${keyword}:no-c-format)
endforeach()
execute_process(
  COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=N_
          --keyword=Format:1 --keyword=Counted:2,3 --keyword=TrCounted:2,3 ${flags}
          --add-comments=TRANSLATORS: --package-name=slangquiz-file --no-location --no-wrap
          -o ${OUTPUT} ${sources}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "xgettext failed")
endif()
if(NOT PO)
  return()
endif()
if(UPDATE)
  find_program(MSGMERGE msgmerge REQUIRED)
  execute_process(COMMAND ${MSGMERGE} --quiet --update --no-wrap --backup=none ${PO} ${OUTPUT}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "msgmerge failed")
  endif()
endif()
find_program(MSGCMP msgcmp REQUIRED)
execute_process(COMMAND ${MSGCMP} ${PO} ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PO} lacks a translation of the messages above; run the target "
                      "slangquiz-file-messages and translate them")
endif()
