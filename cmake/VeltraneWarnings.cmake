# SPDX-License-Identifier: MIT
# veltrane_warnings(<target>): the project's warning set, errors with VELTRANE_WERROR.
function(veltrane_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${VELTRANE_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
                                             -Wshadow $<$<BOOL:${VELTRANE_WERROR}>:-Werror>)
  endif()
endfunction()
