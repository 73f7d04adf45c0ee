# make install and make package: the binary, its manual page and, for Debian, the copyright and changelog
# files, in the places and forms Debian's lintian expects; the package itself is made by CPack.
include(GNUInstallDirs)
# The same bytes under any umask: folders made by the install and by CPack get these, not the umask's.
set(TWOWAY_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TWOWAY_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TWOWAY_DIRECTORY_PERMISSIONS})

install(TARGETS twoway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  return()
endif()

# Host-name completion for bash (with bash-completion), zsh and fish, where each looks for it.
install(FILES completion/twoway.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME twoway)
install(FILES completion/_twoway DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
install(FILES completion/twoway.fish DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)

set(CPACK_PACKAGE_CONTACT "twoway developers <twoway@example.org>")

# Compressed as Debian ships them: gzip -9, without the file name and time that would make two builds of
# the same sources differ.
set(TWOWAY_PACKAGED_DIR ${CMAKE_BINARY_DIR}/packaged)
foreach(file doc/twoway.1 packaging/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${TWOWAY_PACKAGED_DIR}/${name}.gz
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${file} ${TWOWAY_PACKAGED_DIR}/${name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/${file} VERBATIM)
  list(APPEND TWOWAY_PACKAGED_FILES ${TWOWAY_PACKAGED_DIR}/${name}.gz)
endforeach()
add_custom_target(twoway_packaged_files ALL DEPENDS ${TWOWAY_PACKAGED_FILES})

# The copyright file in Debian's machine-readable format, holding the licence text of LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE LICENSE_TEXT)
string(STRIP "${LICENSE_TEXT}" LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n.\n" LICENSE_TEXT "${LICENSE_TEXT}")
string(REPLACE "\n" "\n " LICENSE_TEXT " ${LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${TWOWAY_PACKAGED_DIR}/copyright @ONLY)

install(FILES ${TWOWAY_PACKAGED_DIR}/twoway.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TWOWAY_PACKAGED_DIR}/copyright ${TWOWAY_PACKAGED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME twoway)


set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twoway)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look host names and IPv4 addresses up both ways")
set(CPACK_PACKAGE_DESCRIPTION "twoway asks the system resolver (hosts file, DNS, as the system is set
up) about each host name or IPv4 address given, and shows both directions: a
name forward and its first address in reverse, an address in reverse and its
name forward.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# dpkg-shlibdeps (dpkg-dev) reads the binary for what it needs of the C library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TWOWAY_DEBIAN_ARCH)
  # A cross build: its C library is the cross package's (libc6-arm64-cross, /usr/aarch64-linux-gnu/lib).
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TWOWAY_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_FIND_ROOT_PATH}/lib)
endif()
# make package_source: the sources as git holds them, without build folders, editor files or .git
# (`git archive HEAD` gives the same files).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME twoway-${PROJECT_VERSION})
# (CPack writes the patterns into its own CMake file: a backslash there is written twice.)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/" "~$" "/\\\\.vscode/"
    "/\\\\.idea/")
include(CPack)
