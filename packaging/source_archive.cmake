# Run by CPack for the source archive (make package_source), before it packs and after:
#   - before: the RPM build file the build made (with the version and the changelog) goes to the top of
#     the archive's folder;
#   - after: the archive is packed again from the same folder, as the release archives are
#     (packaging/dist): names sorted, one owner, modes without the umask's marks, every entry dated by
#     packaging/source-date-epoch, gzip without a name or time. CPack's own archive takes the entries
#     in the order the file system lists them and the owner and modes of whoever built it.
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
execute_process(COMMAND ${CPACK_TWOWAY_SOURCE_DIR}/packaging/source-date-epoch OUTPUT_VARIABLE epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(GET CPACK_PACKAGE_FILES 0 archive)
execute_process(COMMAND tar --create --sort=name --owner=0 --group=0 --numeric-owner --mtime=@${epoch}
                        --mode=go-w,a+rX --format=gnu --directory=${CPACK_TOPLEVEL_DIRECTORY}
                        ${CPACK_SOURCE_PACKAGE_FILE_NAME}
                COMMAND gzip -9n
                OUTPUT_FILE ${archive}.new COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${archive}.new ${archive})
