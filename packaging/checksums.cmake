# Run by CPack after it has made a package (the Debian packages, the source archive): the package's
# checksum beside it, FILE.sha256 in the format `sha256sum -c` reads, as the release archives and the
# Windows zip have theirs. (After packaging/source_archive.cmake, which packs the source archive again.)
# CPack names the package in its staging folder here, and copies it to CPACK_PACKAGE_DIRECTORY after.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} checksum)
  get_filename_component(name ${package} NAME)
  file(WRITE ${CPACK_PACKAGE_DIRECTORY}/${name}.sha256 "${checksum}  ${name}\n")
endforeach()
