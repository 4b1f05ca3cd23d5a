# Our own code builds warning-free; third-party headers are not held to it.
function(trel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # g++ 12 at -O3 (the release preset) reports overlapping copies inside std::string's
  # concatenation that cannot happen (its bug 105329); each new `"x" + text` broke the release
  # build while the default build stayed green.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
