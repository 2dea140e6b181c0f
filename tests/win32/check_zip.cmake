# SPDX-License-Identifier: MIT
# cpack -G ZIP makes the portable zip: both programs, README.txt and LICENSE.txt
# at its top, nothing else.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${OUT} --config ${BUILD}/CPackConfig.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUT}/${NAME})
  message(FATAL_ERROR "cpack did not make ${NAME}:\n${log}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${OUT}/${NAME} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} cannot be listed")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
set(expected LICENSE.txt README.txt Veltrane.exe veltrane-calc.exe)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${NAME} holds \"${entries}\", expected \"${expected}\"")
endif()
file(MAKE_DIRECTORY ${OUT}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${OUT}/${NAME} WORKING_DIRECTORY ${OUT}/unpacked
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} cannot be unpacked")
endif()
file(SIZE ${OUT}/unpacked/Veltrane.exe size)
message(STATUS "Veltrane.exe in the zip: ${size} bytes")
if(size GREATER 1179648)  # the stripped program's budget, as check_program_file.cmake
  message(FATAL_ERROR "the zip's Veltrane.exe is not stripped (${size} bytes)")
endif()
file(READ ${OUT}/unpacked/README.txt readme)
file(READ ${OUT}/unpacked/LICENSE.txt license)
file(READ ${OUT}/unpacked/README.txt readme_bytes HEX)
string(FIND "${readme_bytes}" "0d0a" crlf)
if(NOT readme MATCHES "Veltrane.exe" OR crlf EQUAL -1 OR NOT license MATCHES "MIT")
  message(FATAL_ERROR "README.txt or LICENSE.txt is not the expected text")
endif()
