# The Windows build under Wine, in the same private namespace and with the same fixture as the Linux
# build. A throw-away Wine prefix in the build tree is made once, before the tests that need it. Without
# Wine the .exe still builds, and the Wine tests say they are skipped (under TWOWAY_REQUIRE_ALL_TESTS=1, that they failed).
find_package(Python3 COMPONENTS Interpreter)

# Helpers the tests run under Wine beside twoway.exe: the console's attribute read back before and
# after a run; a launcher that starts twoway.exe with a UTF-16 command line of the test's own (and, on
# request, a full PIPE_NOWAIT pipe for its output); the version information read back.
add_executable(console_probe e2e/console_probe_win32.cc)
add_executable(launch e2e/launch_win32.cc)
add_executable(version_probe e2e/version_probe_win32.cc)
add_executable(code_page_probe e2e/code_page_probe_win32.cc)
target_link_libraries(code_page_probe PRIVATE twoway_stdout)
# twoway's out-of-memory handler, driven directly.
add_executable(out_of_memory_probe e2e/out_of_memory_probe_win32.cc)
# What Winsock says for each kind of failure.
add_executable(host_error_probe e2e/host_error_probe_win32.cc)
target_link_libraries(host_error_probe PRIVATE ws2_32)
target_link_options(host_error_probe PRIVATE -static)
target_link_libraries(out_of_memory_probe PRIVATE twoway_logic twoway_stdout twoway_sockets twoway_console)
target_link_options(out_of_memory_probe PRIVATE -static)
target_link_libraries(version_probe PRIVATE version)
target_link_options(console_probe PRIVATE -static)
target_link_options(code_page_probe PRIVATE -static)
foreach(helper launch version_probe)
  target_link_options(${helper} PRIVATE -static -municode)
endforeach()

# twoway.exe as a Windows set to "Use Unicode UTF-8 for worldwide language support" runs it: the same
# program, its manifest asking for UTF-8 as the ANSI code page (activeCodePage), for the tests alone.
file(READ ${TWOWAY_MANIFEST} utf8_manifest)
string(REPLACE "<windowsSettings>" "<windowsSettings>
      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>"
       utf8_manifest "${utf8_manifest}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/twoway_utf8.manifest "${utf8_manifest}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/twoway_utf8.rc "1 24 \"${CMAKE_CURRENT_BINARY_DIR}/twoway_utf8.manifest\"\n")
add_executable(twoway_utf8 ../app/main_win32.cc ${CMAKE_CURRENT_BINARY_DIR}/twoway_utf8.rc)
target_link_libraries(twoway_utf8 PRIVATE twoway_logic twoway_console twoway_sockets twoway_stdout)
target_link_options(twoway_utf8 PRIVATE -static)

find_program(WINE_COMMAND wine)
find_program(WINEBOOT_COMMAND wineboot)
find_program(WINESERVER_COMMAND wineserver)
if(NOT WINE_COMMAND OR NOT WINEBOOT_COMMAND OR NOT WINESERVER_COMMAND OR NOT Python3_FOUND)
  add_test(NAME wine_end_to_end
    COMMAND sh -c [[echo "skipped: twoway.exe under Wine (apt-get install wine wine64 python3)"; [ "$TWOWAY_REQUIRE_ALL_TESTS" != 1 ] || exit 1; exit 77]])
  set_tests_properties(wine_end_to_end PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

set(TWOWAY_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# wineboot returns before its wineserver has written the new prefix's registry (it does so when it ends,
# some seconds later): the parts wait for that, or each would find the prefix unfinished and boot it again
# while the others run. Wine's Mono and Gecko are not needed, nor its menu builder (which writes desktop
# entries into the home folder).
set(wine_environment "WINEPREFIX=${TWOWAY_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=;TWOWAY_VERSION=${PROJECT_VERSION}")
add_test(NAME wine_prefix COMMAND sh -c "\"$0\" -i && \"$1\" -w" ${WINEBOOT_COMMAND} ${WINESERVER_COMMAND})
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300 ENVIRONMENT "${wine_environment}")
# The suite in parts that ctest runs side by side, each in a namespace of its own over the one prefix.
set(wine_parts
  "runs:WinesOwnLines Runs RawCommandLine WriteFailures Reports OutOfMemory NonBlockingPipe TheExe"
  "console:Console UnicodeCommandLine Utf8CodePage SideBySide"
  "limited_paths:LimitedPaths TryAgain Threads"
  "code_pages:DoubleByteCodePage CodePageTables WhatCannotBeSeen VietnameseCodePage")
foreach(part IN LISTS wine_parts)
  string(REGEX REPLACE ":.*" "" name "${part}")
  string(REGEX REPLACE "^[^:]*:" "" classes "${part}")
  separate_arguments(classes UNIX_COMMAND "${classes}")
  add_test(NAME wine_${name}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/hermetic ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fixture
            ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine_test.py $<TARGET_FILE:twoway>
            $<TARGET_FILE:console_probe> $<TARGET_FILE:launch> $<TARGET_FILE:version_probe>
            $<TARGET_FILE:code_page_probe> $<TARGET_FILE:twoway_utf8> $<TARGET_FILE:out_of_memory_probe>
            $<TARGET_FILE:host_error_probe> ${classes})
  set_tests_properties(wine_${name} PROPERTIES FIXTURES_REQUIRED wine SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT "${wine_environment}")
endforeach()
