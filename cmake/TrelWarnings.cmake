# Our own code builds warning-free; third-party headers are not held to it.
function(trel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
