# SPDX-License-Identifier: MIT
# Runs SCRIPT with PYTHON to write OUT, and checks OUT is EXPECTED, byte for byte.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUT} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status}):\n${err}")
endif()
file(READ ${OUT} got)
file(READ ${EXPECTED} expected)
if(NOT got STREQUAL expected)
  message(FATAL_ERROR "${OUT} differs from ${EXPECTED}")
endif()
