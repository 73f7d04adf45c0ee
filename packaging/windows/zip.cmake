# make windows-package: the zip a Windows user unpacks, build-windows/twoway-VERSION-windows-x86_64.zip,
# holding twoway.exe, README.txt (made from README.md for Windows users by packaging/readme.py),
# LICENSE.txt, CHANGELOG.txt and the manual page as plain text, with Windows line ends; and its checksum
# beside it, build-windows/twoway-VERSION-windows-x86_64.zip.sha256.
# The same commit gives the same bytes: every entry carries one time (packaging/source-date-epoch says
# which) and fixed permissions, in a fixed order.
#
#   cmake -DSOURCE_DIR=... -DEXE=.../twoway.exe -DMANUAL_PAGE=.../twoway.1 -DPYTHON=python3 -DOUTPUT=.../x.zip
#         -P zip.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "the manual page as text needs groff (Debian: groff-base)")
endif()
# groff's ASCII output still draws some characters by overstriking (a bullet is "+", backspace, "o"),
# which Notepad shows as junk: col -b keeps the last character of each.
find_program(COL col)
if(NOT COL)
  message(FATAL_ERROR "the manual page as plain text needs col (Debian: bsdextrautils)")
endif()
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
string(REGEX REPLACE "\\.zip$" "" name ${name})
set(stage ${output_dir}/${name}.stage)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${name})

function(write_crlf source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()

file(COPY_FILE ${EXE} ${stage}/${name}/twoway.exe)
execute_process(COMMAND ${PYTHON} ${SOURCE_DIR}/packaging/readme.py windows ${SOURCE_DIR}/README.md
                        ${stage}/${name}/README.txt COMMAND_ERROR_IS_FATAL ANY)
write_crlf(${SOURCE_DIR}/LICENSE ${stage}/${name}/LICENSE.txt)
write_crlf(${SOURCE_DIR}/CHANGELOG.md ${stage}/${name}/CHANGELOG.txt)
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${MANUAL_PAGE}
                COMMAND ${COL} -b -x
                OUTPUT_FILE ${stage}/twoway.txt COMMAND_ERROR_IS_FATAL ANY)
write_crlf(${stage}/twoway.txt ${stage}/${name}/twoway.txt)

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
