# Warnings for our own targets; call sonaris_warnings(target).
function(sonaris_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(SONARIS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
