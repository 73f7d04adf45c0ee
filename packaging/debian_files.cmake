# Run by CPack in the Debian package's staging folder just before it packs (CPACK_PRE_BUILD_SCRIPTS):
# adds what only a Debian package holds, which make install leaves out for every other system.
#   - share/doc/twoway/copyright (Debian's machine-readable format), changelog.Debian.gz (Debian's format)
#     and changelog.gz (CHANGELOG.md, upstream's);
#   - lintian's override, which lintian reads under /usr alone;
#   - zsh's completion moved to vendor-completions, where Debian's zsh looks under /usr.
# Folders and files get fixed permissions, so that the package's bytes do not depend on the umask.
# CPack runs it for every package it makes, the source archive among them: the Debian package alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
# The paths below are the staging folder's own: file(INSTALL) would put CPack's DESTDIR before them.
unset(ENV{DESTDIR})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
file(INSTALL ${CPACK_TWOWAY_PACKAGED_DIR}/copyright ${CPACK_TWOWAY_PACKAGED_DIR}/changelog.Debian.gz
             ${CPACK_TWOWAY_PACKAGED_DIR}/changelog.gz
     DESTINATION ${usr}/${CPACK_TWOWAY_DOC_DIR} PERMISSIONS ${readable})
file(INSTALL ${CPACK_TWOWAY_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${usr}/share/lintian/overrides
     RENAME twoway PERMISSIONS ${readable})
set(zsh ${usr}/${CPACK_TWOWAY_ZSH_COMPLETION_DIR})
if(NOT zsh STREQUAL "${usr}/share/zsh/vendor-completions")
  file(INSTALL ${zsh}/_twoway DESTINATION ${usr}/share/zsh/vendor-completions PERMISSIONS ${readable})
  file(REMOVE_RECURSE ${zsh})
endif()
