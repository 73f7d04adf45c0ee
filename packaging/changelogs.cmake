# CHANGELOG.md is the one place a release is written: its newest heading gives the project its version
# and the manual page its date, and the changelogs of the Debian and RPM packages are made from it here.
# A release is a heading, `## VERSION - YYYY-MM-DD`, followed by bullets (`- ` opening one, two spaces
# continuing it); anything else under a heading stops the configure, so no text is lost on the way.
#
# Included by CMakeLists.txt, or run on its own by a packager who writes debian/changelog (or the
# %changelog of an RPM build file of their own, RPM_CHANGELOG=...):
#   cmake -DCHANGELOG=CHANGELOG.md -DDEBIAN_CHANGELOG=debian/changelog -P packaging/changelogs.cmake

set(TWOWAY_MAINTAINER "twoway developers <twoway@example.org>")
# The packages' own release of an upstream version, as a packaged upstream has one: the Debian revision
# (twoway_1.0-1_amd64.deb) and the RPM Release. A packaging fix alone would raise it.
set(TWOWAY_PACKAGE_RELEASE 1)
set(TWOWAY_RELEASE_HEADING "^## ([0-9]+(\\.[0-9]+)+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")

# The newest release: its version and date (YYYY-MM-DD).
function(twoway_newest_release changelog version_var date_var)
  file(STRINGS ${changelog} headings REGEX "^## ")
  list(GET headings 0 newest)
  if(NOT newest MATCHES "${TWOWAY_RELEASE_HEADING}")
    message(FATAL_ERROR "${changelog}: the newest heading \"${newest}\" is not \"## VERSION - YYYY-MM-DD\"")
  endif()
  set(${version_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${date_var} ${CMAKE_MATCH_3}-${CMAKE_MATCH_4}-${CMAKE_MATCH_5} PARENT_SCOPE)
endfunction()

# Day of the week (0 = Sunday) of a date in the Gregorian calendar (Sakamoto's method): both changelog
# formats spell it, and CMake has no way to read a date.
function(twoway_weekday year month day result_var)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(${result_var} ${weekday} PARENT_SCOPE)
endfunction()

# Words joined into lines of at most `width` columns, the first opening with `first`, the others with
# `next`.
function(twoway_wrap text width first next result_var)
  string(REGEX REPLACE "[ ]+" ";" words "${text}")
  set(wrapped "")
  set(line "${first}")
  set(line_has_word FALSE)
  foreach(word IN LISTS words)
    # A character held aside (twoway_package_changelogs) counts as the one it stands for.
    string(REGEX REPLACE "<(semicolon|open|close)>" "x" measured "${line} ${word}")
    string(LENGTH "${measured}" length)
    if(line_has_word AND length GREATER width)
      string(APPEND wrapped "${line}\n")
      set(line "${next}${word}")
    elseif(line_has_word)
      string(APPEND line " ${word}")
    else()
      string(APPEND line "${word}")
    endif()
    set(line_has_word TRUE)
  endforeach()
  set(${result_var} "${wrapped}${line}\n" PARENT_SCOPE)
endfunction()

# The release read so far (`release`: version, year, day as written, month, day) written out in both
# forms, appended to `debian` and `rpm` (a macro: those are its caller's).
macro(twoway_write_release)
  if(bullets STREQUAL "")
    message(FATAL_ERROR "${changelog}: the release ${release} lists no change")
  endif()
  list(GET release 0 version)
  list(GET release 1 year)
  list(GET release 2 day_written)
  list(GET release 3 month)
  list(GET release 4 day)
  twoway_weekday(${year} ${month} ${day} weekday)
  list(GET weekdays ${weekday} weekday)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  string(APPEND debian "twoway (${version}-${TWOWAY_PACKAGE_RELEASE}) unstable; urgency=medium\n\n")
  string(APPEND rpm
         "* ${weekday} ${month_name} ${day_written} ${year} ${TWOWAY_MAINTAINER} - ${version}-${TWOWAY_PACKAGE_RELEASE}\n")
  foreach(item IN LISTS bullets)
    twoway_wrap("${item}" 78 "  * " "    " debian_item)
    string(APPEND debian "${debian_item}")
    string(REPLACE "%" "%%" item "${item}")  # rpm would expand a macro
    twoway_wrap("${item}" 78 "- " "  " rpm_item)
    string(APPEND rpm "${rpm_item}")
  endforeach()
  set(date "${weekday}, ${day_written} ${month_name} ${year} 00:00:00 +0000")
  string(APPEND debian "\n -- ${TWOWAY_MAINTAINER}  ${date}\n\n")
  string(APPEND rpm "\n")
endmacro()

# Both package changelogs, every release in turn, into `debian_var` and `rpm_var`.
function(twoway_package_changelogs changelog debian_var rpm_var)
  file(READ ${changelog} text)
  # One line a list element: the characters CMake's lists treat as their own are held aside meanwhile.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(debian "")
  set(rpm "")
  set(release "")
  set(bullets "")
  set(bullet "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## " OR line MATCHES "^- ")
      if(NOT bullet STREQUAL "")
        list(APPEND bullets "${bullet}")
      endif()
      set(bullet "")
    endif()
    if(line MATCHES "^## ")
      if(NOT release STREQUAL "")
        twoway_write_release()
      endif()
      if(NOT line MATCHES "${TWOWAY_RELEASE_HEADING}")
        message(FATAL_ERROR
                "${changelog}: \"${line}\" is not a release's heading, \"## VERSION - YYYY-MM-DD\"")
      endif()
      # The day as written (two digits, as both formats have it), then month and day without a leading
      # zero, which math() would not take as decimal.
      set(release ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5})
      set(month ${CMAKE_MATCH_4})
      set(day ${CMAKE_MATCH_5})
      string(REGEX REPLACE "^0" "" month ${month})
      string(REGEX REPLACE "^0" "" day ${day})
      list(APPEND release ${month} ${day})
      set(bullets "")
    elseif(line MATCHES "^- (.*)$")
      set(bullet "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +([^ ].*)$" AND NOT bullet STREQUAL "")
      string(APPEND bullet " ${CMAKE_MATCH_1}")
    elseif(NOT release STREQUAL "" AND NOT line MATCHES "^[ ]*$")
      message(FATAL_ERROR
              "${changelog}: \"${line}\" under release ${release} is no bullet (\"- \") nor its continuation")
    endif()
  endforeach()
  if(NOT bullet STREQUAL "")
    list(APPEND bullets "${bullet}")
  endif()
  if(NOT release STREQUAL "")
    twoway_write_release()
  endif()
  foreach(form debian rpm)
    string(REPLACE "<semicolon>" ";" ${form} "${${form}}")
    string(REPLACE "<open>" "[" ${form} "${${form}}")
    string(REPLACE "<close>" "]" ${form} "${${form}}")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" debian "${debian}")
  string(REGEX REPLACE "\n\n$" "\n" rpm "${rpm}")
  set(${debian_var} "${debian}" PARENT_SCOPE)
  set(${rpm_var} "${rpm}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CHANGELOG)
  twoway_package_changelogs(${CHANGELOG} debian rpm)
  if(DEBIAN_CHANGELOG)
    file(WRITE ${DEBIAN_CHANGELOG} "${debian}")
  endif()
  if(RPM_CHANGELOG)
    file(WRITE ${RPM_CHANGELOG} "${rpm}")
  endif()
endif()
