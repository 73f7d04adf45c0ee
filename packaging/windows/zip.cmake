# make windows-package: the zip a Windows user unpacks, build-windows/twoway-VERSION-windows-x86_64.zip,
# holding twoway.exe, README.txt (made from README.md for Windows users by packaging/readme.py),
# LICENSE.txt, CHANGELOG.txt and twoway.txt, the manual page for twoway.exe (doc/manual.cmake) as plain
# text, with Windows line ends; and its checksum beside it,
# build-windows/twoway-VERSION-windows-x86_64.zip.sha256.
# The same commit gives the same bytes: every entry carries one time (packaging/source-date-epoch says
# which) and fixed permissions, in a fixed order.
#
#   cmake -DSOURCE_DIR=... -DEXE=.../twoway.exe -DMANUAL_PAGE=.../twoway.exe.1 -DPYTHON=python3
#         -DOUTPUT=.../x.zip -P zip.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "the manual page as text needs groff (Debian: groff-base)")
endif()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
string(REGEX REPLACE "\\.zip$" "" name ${name})
set(stage ${output_dir}/${name}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${name})

# The text file `source` with Windows line ends, at `destination`, after the bytes of an optional third
# argument (a byte-order mark).
function(write_crlf source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${ARGV2}${text}")
endfunction()

file(COPY_FILE ${EXE} ${stage}/${name}/twoway.exe)
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/packaging/readme.py windows ${SOURCE_DIR}/README.md
                        ${stage}/${name}/README.txt COMMAND_ERROR_IS_FATAL ANY)
write_crlf(${SOURCE_DIR}/LICENSE ${stage}/${name}/LICENSE.txt)
write_crlf(${SOURCE_DIR}/CHANGELOG.md ${stage}/${name}/CHANGELOG.txt)
# The manual as UTF-8, so that every character of it stands (ASCII output drops the é of café), with a
# byte-order mark, as README.txt has, for Notepad before Windows 10 1903. No bold or underline by
# overstriking, which Notepad shows as junk, and no words hyphenated at line ends (a name cut in two
# would be copied with a hyphen in it). groff's warnings fail the zip: a character it cannot show is one.
execute_process(COMMAND ${GROFF} -man -Tutf8 -rHY=0 -ww -P-c -P-b -P-u ${MANUAL_PAGE}
                OUTPUT_FILE ${stage}/twoway.txt ERROR_VARIABLE warnings COMMAND_ERROR_IS_FATAL ANY)
if(NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff, on ${MANUAL_PAGE}:\n${warnings}")
endif()
string(ASCII 239 187 191 byte_order_mark)  # U+FEFF in UTF-8
write_crlf(${stage}/twoway.txt ${stage}/${name}/twoway.txt "${byte_order_mark}")

execute_process(COMMAND ${SOURCE_DIR}/packaging/source-date-epoch OUTPUT_VARIABLE epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/packaging/windows/zip.py ${OUTPUT} ${epoch} ${stage}
                        ${name}/twoway.exe ${name}/README.txt ${name}/LICENSE.txt ${name}/CHANGELOG.txt
                        ${name}/twoway.txt
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${stage})
# Its checksum beside it, as for the Linux archives, in the format sha256sum -c reads.
file(SHA256 ${OUTPUT} checksum)
file(WRITE ${OUTPUT}.sha256 "${checksum}  ${name}.zip\n")
message(STATUS "Windows package: ${OUTPUT} and ${OUTPUT}.sha256")
