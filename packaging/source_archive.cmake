# Run by CPack for the source archive (make package_source), before it packs and after:
#   - before: the RPM build file the build made (with the version and the changelog) goes to the top of
#     the archive's folder;
#   - after: the archive is packed again from the same folder by packaging/tarball, as the release
#     archives are: names sorted, one owner, modes without the umask's marks, one time, gzip without a
#     name or time. CPack's own archive takes the entries in the order the file system lists them and
#     the owner, modes and times of whoever built it.
if(NOT CPACK_GENERATOR STREQUAL "TGZ" OR NOT CPACK_INSTALLED_DIRECTORIES)
  return()  # a binary package
endif()
set(folder ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_SOURCE_PACKAGE_FILE_NAME})
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(COPY_FILE ${CPACK_TWOWAY_RPM_BUILD_FILE} ${folder}/twoway.rpmbuild)
  return()
endif()

execute_process(COMMAND tar --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
if(NOT tar_version MATCHES "GNU tar")
  message(WARNING "package_source: without GNU tar the archive keeps CPack's order, owner and modes")
  return()
endif()
list(GET CPACK_PACKAGE_FILES 0 archive)
execute_process(COMMAND ${CPACK_TWOWAY_SOURCE_DIR}/packaging/tarball ${CPACK_TOPLEVEL_DIRECTORY}
                        ${CPACK_SOURCE_PACKAGE_FILE_NAME}
                OUTPUT_FILE ${archive}.new COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${archive}.new ${archive})
