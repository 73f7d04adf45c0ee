# Read by CPack as it makes a package (CPACK_PROJECT_CONFIG_FILE). For make package_source in a git
# checkout: the files git tracks, no others, so that the archive holds what `git archive HEAD` gives
# whatever lies about the tree (a stray build folder, a core file, an editor's swap file). Every file and
# folder git does not track is added to the files CPack leaves out. Outside a checkout (an unpacked
# archive) the patterns of package.cmake alone apply.
if(NOT CPACK_INSTALLED_DIRECTORIES)
  return()  # a binary package
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 source_dir)
find_program(GIT_COMMAND git)
if(NOT GIT_COMMAND OR NOT EXISTS "${source_dir}/.git")
  return()
endif()
# One path a line (CMake's strings hold no NUL for -z), written as they are.
execute_process(COMMAND ${GIT_COMMAND} -C "${source_dir}" -c core.quotePath=false ls-files --others --directory
                OUTPUT_VARIABLE untracked RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "package_source: git could not list the untracked files of ${source_dir}")
endif()
string(REPLACE "\n" ";" untracked "${untracked}")
foreach(path IN LISTS untracked)
  if(path STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "/$" "" path "${path}")
  # The path as a regular expression of itself, anchored at the source folder.
  string(REGEX REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1" pattern "${source_dir}/${path}")
  list(APPEND CPACK_IGNORE_FILES "^${pattern}(/|$)")
endforeach()
