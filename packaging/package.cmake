# make install and make package: the binary, its manual page and the completions for any system; the
# Debian package (CPack) adds the copyright and changelog files in the places and forms lintian expects.
include(GNUInstallDirs)
# The same bytes under any umask: folders made by the install and by CPack get these, not the umask's.
set(TWOWAY_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TWOWAY_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${TWOWAY_DIRECTORY_PERMISSIONS})

# The manual page with the release's version and date (CHANGELOG.md's newest heading), written where
# the packages, the archives and `make analyze` take it (doc/manual.cmake).
include(${CMAKE_SOURCE_DIR}/doc/manual.cmake)
set(TWOWAY_MANUAL_PAGE ${CMAKE_BINARY_DIR}/twoway.1)
twoway_manual_page(posix ${CMAKE_SOURCE_DIR}/doc/twoway.1.in ${TWOWAY_MANUAL_PAGE})

# The changelogs of the Debian and the RPM package, made from CHANGELOG.md.
twoway_package_changelogs(${CMAKE_SOURCE_DIR}/CHANGELOG.md TWOWAY_DEBIAN_CHANGELOG TWOWAY_RPM_CHANGELOG)
set(TWOWAY_PACKAGED_DIR ${CMAKE_BINARY_DIR}/packaged)
# Written through a copy that is only made when its text changed, so a configure does not make the
# package's files again.
file(WRITE ${TWOWAY_PACKAGED_DIR}/changelog.new "${TWOWAY_DEBIAN_CHANGELOG}")
configure_file(${TWOWAY_PACKAGED_DIR}/changelog.new ${TWOWAY_PACKAGED_DIR}/changelog COPYONLY)
# The RPM build file, with the version and the changelog: the source archive carries it (make
# package_source).
configure_file(${CMAKE_SOURCE_DIR}/packaging/rpm/twoway.rpmbuild.in ${CMAKE_BINARY_DIR}/twoway.rpmbuild @ONLY)

install(TARGETS twoway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(WIN32)
  return()
endif()

# Host-name completion for bash (with bash-completion), zsh and fish, where each looks for it. zsh reads
# site-functions under its own prefix and /usr/local on most systems (Fedora, Alpine, Arch, Homebrew);
# Debian's zsh reads vendor-completions under /usr instead, which the Debian package (below) and a Debian
# packager's build (TWOWAY_ZSH_COMPLETION_DIR, doc/building.md) choose. fish reads vendor_completions.d
# under the folders of XDG_DATA_DIRS.
install(FILES completion/twoway.bash DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
        RENAME twoway)
set(TWOWAY_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions CACHE STRING
    "The folder, under the prefix, of zsh's completion (Debian's zsh: share/zsh/vendor-completions)")
install(FILES completion/_twoway DESTINATION ${TWOWAY_ZSH_COMPLETION_DIR})
install(FILES completion/twoway.fish DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)

set(CPACK_PACKAGE_CONTACT "twoway developers <twoway@example.org>")

# Compressed as Debian ships them: gzip -9, without the file name and time that would make two builds of
# the same sources differ. The package has a Debian revision, so its own changelog is
# changelog.Debian.gz, and CHANGELOG.md, upstream's, is changelog.gz.
set(TWOWAY_TO_COMPRESS ${TWOWAY_MANUAL_PAGE} ${TWOWAY_PACKAGED_DIR}/changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
set(TWOWAY_COMPRESSED twoway.1.gz changelog.Debian.gz changelog.gz)
foreach(file name IN ZIP_LISTS TWOWAY_TO_COMPRESS TWOWAY_COMPRESSED)
  add_custom_command(OUTPUT ${TWOWAY_PACKAGED_DIR}/${name}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${file} ${TWOWAY_PACKAGED_DIR}/${name}
    DEPENDS ${file} VERBATIM)
  list(APPEND TWOWAY_PACKAGED_FILES ${TWOWAY_PACKAGED_DIR}/${name})
endforeach()
add_custom_target(twoway_packaged_files ALL DEPENDS ${TWOWAY_PACKAGED_FILES})

# The copyright file in Debian's machine-readable format, holding the licence text of LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE LICENSE_TEXT)
string(STRIP "${LICENSE_TEXT}" LICENSE_TEXT)
string(REGEX REPLACE "\n\n" "\n.\n" LICENSE_TEXT "${LICENSE_TEXT}")
string(REPLACE "\n" "\n " LICENSE_TEXT " ${LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${TWOWAY_PACKAGED_DIR}/copyright @ONLY)

install(FILES ${TWOWAY_PACKAGED_DIR}/twoway.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What the Debian package alone holds, added to its staging folder by CPack just before it packs
# (packaging/debian_files.cmake): the copyright in Debian's format, the changelog, lintian's override, and
# zsh's completion where Debian's zsh looks. An install for any other system gets none of it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian_files.cmake
    ${CMAKE_SOURCE_DIR}/packaging/source_archive.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/source_archive.cmake
    ${CMAKE_SOURCE_DIR}/packaging/checksums.cmake)
set(CPACK_TWOWAY_PACKAGED_DIR ${TWOWAY_PACKAGED_DIR})
set(CPACK_TWOWAY_RPM_BUILD_FILE ${CMAKE_BINARY_DIR}/twoway.rpmbuild)
set(CPACK_TWOWAY_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_TWOWAY_ZSH_COMPLETION_DIR ${TWOWAY_ZSH_COMPLETION_DIR})
set(CPACK_TWOWAY_DOC_DIR ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twoway)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look host names and IPv4 addresses up both ways")
set(CPACK_PACKAGE_DESCRIPTION "twoway asks the system resolver (hosts file, DNS, as the system is set
up) about each host name or IPv4 address given, and shows both directions: a
name forward and its first address in reverse, an address in reverse and its
name forward.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# twoway_VERSION-REVISION_ARCH.deb, its revision the packages' release (packaging/changelogs.cmake).
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TWOWAY_PACKAGE_RELEASE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# dpkg-shlibdeps (dpkg-dev) reads the binary for what it needs of the C library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TWOWAY_DEBIAN_ARCH)
  # A cross build: its C library is the cross package's (libc6-arm64-cross, /usr/aarch64-linux-gnu/lib).
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TWOWAY_DEBIAN_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_FIND_ROOT_PATH}/lib)
endif()
# make package_source: the sources as git holds them (`git archive HEAD` gives the same files): in a git
# checkout, packaging/source_files.cmake leaves out every file git does not track; elsewhere these
# patterns leave out build folders, editor files, core files and .git. packaging/source_archive.cmake
# adds the RPM build file and packs the archive again so that the same commit gives the same bytes.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME twoway-${PROJECT_VERSION})
# (CPack writes the patterns into its own CMake file: a backslash there is written twice.)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/" "~$" "/\\\\.vscode/"
    "/\\\\.idea/" "\\\\.swp$" "/core$" "/core\\\\.[0-9]+$")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/source_files.cmake)
include(CPack)
