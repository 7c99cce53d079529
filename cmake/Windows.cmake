# The native Windows build, cross-compiled with mingw-w64: the same engine and tool sources on the
# Win32 side of the runtime. Tests run under Wine through tests/windows/wine-run.sh.
set(SLANGQUIZ_WINE_RUN ${PROJECT_SOURCE_DIR}/tests/windows/wine-run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SLANGQUIZ_WINE_RUN})
# One executable with nothing beside it: the C, C++ and thread libraries linked in.
add_link_options(-static)

add_library(runtime STATIC
  src/runtime/Exception.cpp
  src/runtime/IoError.cpp
  src/runtime/IoErrorWin32.cpp
  src/runtime/TextFileWin32.cpp
  src/runtime/TextFileCommon.cpp
  src/runtime/StrToInt.cpp
  src/runtime/Random.cpp
  src/runtime/Cp1251.cpp
  src/runtime/MemoLines.cpp
  src/runtime/Win32Text.cpp
)
target_include_directories(runtime PUBLIC ${PROJECT_SOURCE_DIR}/src)

add_library(quiz STATIC
  src/quiz/DrawPool.cpp
  src/quiz/QuestionFile.cpp
  src/quiz/QuestionLines.cpp
  src/quiz/QuestionLinesLoad.cpp
  src/quiz/QuizState.cpp
)
target_link_libraries(quiz PUBLIC runtime)

# The authors' tool: the same command files, with the file, keyboard and entry parts for Windows.
add_library(slangquiz_file STATIC
  src/tool/ButtonFit.cpp
  src/tool/Check.cpp
  src/tool/CheckCommand.cpp
  src/tool/Commands.cpp
  src/tool/FileKind.cpp
  src/tool/Files.cpp
  src/tool/FindingStream.cpp
  src/tool/FirstUses.cpp
  src/tool/Cues.cpp
  src/tool/Csv.cpp
  src/tool/Options.cpp
  src/tool/PackCommand.cpp
  src/tool/Play.cpp
  src/tool/PlayCommand.cpp
  src/tool/Shift.cpp
  src/tool/StandardStreams.cpp
  src/tool/Source.cpp
  src/tool/TerminalText.cpp
  src/tool/Text.cpp
  src/tool/TextPosition.cpp
  src/tool/Thresholds.cpp
  src/tool/TopLevel.cpp
  src/tool/UnpackCommand.cpp
  src/tool/generated/ButtonFont.cpp
  src/tool/win32/FilesWin32.cpp
  src/tool/win32/KeyboardWin32.cpp
  src/tool/win32/OutputFileWin32.cpp
)
target_link_libraries(slangquiz_file PUBLIC quiz)
target_compile_definitions(slangquiz_file PRIVATE SLANGQUIZ_VERSION="${PROJECT_VERSION}")
add_executable(slangquiz-file src/tool/win32/MainWin32.cpp)
target_link_libraries(slangquiz-file PRIVATE slangquiz_file)

# The program: the form layer on Win32 under the same units. Its forms/ headers come before the
# Qt ones in src/forms.
enable_language(RC)
add_library(forms STATIC src/forms/win32/Forms.cpp)
target_include_directories(forms BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/src/forms/win32)
target_link_libraries(forms PUBLIC runtime)

add_library(ui STATIC
  src/ui/Unit1.cpp
  src/ui/Unit2.cpp
  src/ui/Unit3.cpp
  src/ui/Unit4.cpp
  src/ui/LastResort.cpp
  src/ui/win32/LastResortWin32.cpp
)
target_link_libraries(ui PUBLIC forms quiz)
set_source_files_properties(src/ui/Unit4.cpp PROPERTIES COMPILE_DEFINITIONS
  "AUTHOR_SITE_ADDRESS=\"${AUTHOR_SITE_ADDRESS}\";AUTHOR_MAIL_ADDRESS=\"${AUTHOR_MAIL_ADDRESS}\"")

add_executable(slangquiz WIN32 src/ui/main.cpp src/ui/win32/slangquiz.rc)
set_source_files_properties(src/ui/win32/slangquiz.rc PROPERTIES
  INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/res)
target_link_libraries(slangquiz PRIVATE ui)

if(SLANGQUIZ_TESTS)
  set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, built with the cross compiler")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
