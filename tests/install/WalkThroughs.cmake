# Follows the two walk-throughs as a reader would: writes every file they show under the name they
# give it, runs the shell blocks of their "Build and run" sections as they stand, with the
# installed prefix as $HOME/trel, and checks what the pages say the runs give.
cmake_minimum_required(VERSION 3.25)

set(walk ${WORK}/walk-throughs)
set(home ${WORK}/walk-through-home)
file(REMOVE_RECURSE ${walk} ${home})
file(MAKE_DIRECTORY ${walk} ${home})
file(CREATE_LINK ${PREFIX} ${home}/trel SYMBOLIC)

# The reader's shell builds with this build's compilers and options (the sanitizers among them),
# so that what it builds can share a process with what was installed.
set(ENV{HOME} ${home})
unset(ENV{TREL_PLUGIN_PATH})
set(ENV{CC} ${C_COMPILER})
set(ENV{CXX} ${CXX_COMPILER})
set(ENV{CFLAGS} "${COMPILE_FLAGS}")
set(ENV{CXXFLAGS} "${COMPILE_FLAGS}")
set(ENV{LDFLAGS} "${LINK_FLAGS}")
set(ENV{CMAKE_GENERATOR} ${GENERATOR})
set(ENV{CMAKE_BUILD_TYPE} ${CONFIG})

# Every "`path`:" line followed by a fenced block becomes that file.
function(write_files text)
  set(header_regex "`([^` \n]+)`:\n\n```[a-z]*\n")
  while(TRUE)
    string(REGEX MATCH "${header_regex}" header "${text}")
    if(NOT header)
      break()
    endif()
    set(path "${CMAKE_MATCH_1}")
    string(FIND "${text}" "${header}" at)
    string(LENGTH "${header}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n```\n" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" 0 ${end} content)
    file(WRITE ${walk}/${path} "${content}")
    string(SUBSTRING "${text}" ${end} -1 text)
  endwhile()
endfunction()

# The shell blocks of the section whose heading ends in "Build and run", one after the other.
function(build_and_run_script text out)
  string(REGEX MATCH "\n## [0-9. ]*Build and run\n.*" section "${text}")
  string(REGEX REPLACE "(.)\n## .*" "\\1" section "${section}")
  set(script "")
  while(TRUE)
    string(FIND "${section}" "```sh\n" at)
    if(at EQUAL -1)
      break()
    endif()
    math(EXPR at "${at} + 6")
    string(SUBSTRING "${section}" ${at} -1 section)
    string(FIND "${section}" "\n```\n" end)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${section}" 0 ${end} block)
    string(APPEND script "${block}")
    string(SUBSTRING "${section}" ${end} -1 section)
  endwhile()
  set(${out} "${script}" PARENT_SCOPE)
endfunction()

# Writes the files of one walk-through and runs its "Build and run" shell blocks; the output is
# left in `run_output`.
function(follow page)
  file(READ ${SOURCE_DIR}/docs/${page} text)
  write_files("${text}")
  build_and_run_script("${text}" script)
  if(script STREQUAL "")
    message(FATAL_ERROR "${page} has no shell block under a \"Build and run\" heading")
  endif()
  file(WRITE ${walk}/${page}.sh "${script}")
  execute_process(COMMAND bash -e ${walk}/${page}.sh WORKING_DIRECTORY ${walk}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the commands of ${page} failed (${status}):\n${script}\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_in page output)
  foreach(expected IN LISTS ARGN)
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${page}: the run did not give '${expected}':\n${output}")
    endif()
  endforeach()
endfunction()

follow(writing-an-operator-library.md)
expect_in(writing-an-operator-library.md "${run_output}"
  "/my/imaging/MyOperatorsConfigPath: \"My Operators\" by My.OperatorFactory (registered)"
  "operations: Identity, Resize"
  "Seen By = \"My Operators\""
  "outcome 1"
  "leaks: none")

follow(writing-a-component.md)
expect_in(writing-a-component.md "${run_output}"
  "kind: component"
  "Output Width (number; required; accepts: a whole number from 1 to 65536)"
  "Output Height (number; required; accepts: a whole number from 1 to 65536)"
  "outcome 1"
  "image 64x64, pixel type 1"
  "image 32x24, pixel type 1 (unsigned char)\n      Width = 32\n      Height = 24"
  "ImageTag = \"small\""
  "leaks: none")
foreach(file IN ITEMS 0-scan1.png 0-small.png)
  if(NOT EXISTS ${walk}/out/${file})
    message(FATAL_ERROR "writing-a-component.md: the run did not write out/${file}")
  endif()
endforeach()
message(STATUS "both walk-throughs build and run as written")
