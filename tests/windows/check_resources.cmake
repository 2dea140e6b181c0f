# SPDX-License-Identifier: MIT
# Compiles the Windows resource script and checks what the .res carries.
execute_process(COMMAND ${WINDRES} -O res -i ${SCRIPT} -o ${OUT} RESULT_VARIABLE status
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres failed:\n${err}")
endif()
file(READ ${OUT} hex HEX)
# Strings in a .res are UTF-16LE: "Veltrane.exe", "1.00", and the version 1,0,0,0.
function(utf16 text out)
  string(HEX "${text}" h)
  string(REGEX REPLACE "(..)" "\\100" h "${h}")
  set(${out} "${h}" PARENT_SCOPE)
endfunction()
foreach(text "OriginalFilename" "Veltrane.exe" "InternalName" "ProductName" "Veltrane" "1.00"
             "FileVersion" "ProductVersion")
  utf16("${text}" pattern)
  if(NOT hex MATCHES "${pattern}")
    message(FATAL_ERROR "the compiled resources lack \"${text}\"")
  endif()
endforeach()
foreach(unwanted "CompanyName" "FileDescription" "LegalCopyright" "Comments")
  utf16("${unwanted}" pattern)
  if(hex MATCHES "${pattern}")
    message(FATAL_ERROR "the compiled resources carry \"${unwanted}\"")
  endif()
endforeach()
# VS_FIXEDFILEINFO: signature, then file and product version 1.0.0.0.
if(NOT hex MATCHES "bd04effe0000010000000100000000000000010000000000")
  message(FATAL_ERROR "the fixed version block is not 1.0.0.0")
endif()
# The icon: one 32 x 32, 16-colour image.
if(NOT hex MATCHES "2800000020000000400000000100040000000000")
  message(FATAL_ERROR "the icon is not the 32 x 32 16-colour image")
endif()
