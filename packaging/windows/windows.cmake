# The Windows build's version information and application manifest (windres, from mingw-w64), and
# make windows-package.
enable_language(RC)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE TWOWAY_COPYRIGHT LIMIT_COUNT 1)
set(TWOWAY_DESCRIPTION "Looks host names and IPv4 addresses up both ways through the system resolver")
configure_file(${CMAKE_CURRENT_LIST_DIR}/twoway.manifest ${CMAKE_BINARY_DIR}/twoway.manifest @ONLY)
set(TWOWAY_MANIFEST ${CMAKE_BINARY_DIR}/twoway.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/twoway.rc.in ${CMAKE_BINARY_DIR}/twoway.rc @ONLY)
target_sources(twoway PRIVATE ${CMAKE_BINARY_DIR}/twoway.rc)

set(TWOWAY_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/twoway-${PROJECT_VERSION}-windows-x86_64.zip)
find_package(Python3 COMPONENTS Interpreter)
# The manual page for twoway.exe, which the zip carries as text.
include(${CMAKE_SOURCE_DIR}/doc/manual.cmake)
twoway_manual_page(windows ${CMAKE_SOURCE_DIR}/doc/twoway.1.in ${CMAKE_BINARY_DIR}/twoway.exe.1)
add_custom_target(windows_package
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DEXE=$<TARGET_FILE:twoway>
          -DMANUAL_PAGE=${CMAKE_BINARY_DIR}/twoway.exe.1
          -DPYTHON=${Python3_EXECUTABLE} -DOUTPUT=${TWOWAY_WINDOWS_ZIP}
          -P ${CMAKE_CURRENT_LIST_DIR}/zip.cmake
  DEPENDS twoway VERBATIM)
