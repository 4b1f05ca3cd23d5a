# Configures and builds a project of its own against the installed prefix, checks that it found
# the package there and compiled against the installed headers rather than the tree's, and runs
# the program RUN when one is named.
cmake_minimum_required(VERSION 3.25)

set(binary ${WORK}/${NAME})
file(REMOVE_RECURSE ${binary})

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(step_output "${output}" PARENT_SCOPE)
endfunction()

set(configure
  ${CMAKE_COMMAND} -S ${PROJECT} -B ${binary} -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${CONFIG}
  -DCMAKE_C_COMPILER=${C_COMPILER}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  "-DCMAKE_C_FLAGS=${COMPILE_FLAGS}"
  "-DCMAKE_CXX_FLAGS=${COMPILE_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${LINK_FLAGS}"
  "-DCMAKE_MODULE_LINKER_FLAGS=${LINK_FLAGS}"
  -DCMAKE_PREFIX_PATH=${PREFIX}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(MAKE_PROGRAM)
  list(APPEND configure -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
run_step("configuring ${PROJECT} against ${PREFIX}" ${configure})

file(STRINGS ${binary}/CMakeCache.txt found REGEX "^TrelImaging_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found "${found}")
file(REAL_PATH ${PREFIX}/${CMAKEDIR} expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "found the package at '${found}' instead of ${expected}")
endif()

run_step("building ${PROJECT}" ${CMAKE_COMMAND} --build ${binary} --config ${CONFIG} --parallel)

# Ninja keeps every header each object was compiled from: none may come from the tree's library
# folders, or the build would not show that the installed headers suffice.
if(GENERATOR STREQUAL "Ninja")
  run_step("reading the header dependencies" ${MAKE_PROGRAM} -C ${binary} -t deps)
  string(REGEX MATCHALL "[^\n]*${SOURCE_DIR}/(containers|host|image|operator|component|globals|library|include)/[^\n]*"
         from_tree "${step_output}")
  if(from_tree)
    list(SUBLIST from_tree 0 20 from_tree)
    list(JOIN from_tree "\n" from_tree)
    message(FATAL_ERROR "compiled against the tree's headers instead of the installed ones:\n${from_tree}")
  endif()
  string(FIND "${step_output}" "${PREFIX}/${INCLUDEDIR}/trel/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no object was compiled from the installed headers")
  endif()
endif()

if(RUN)
  run_step("running ${RUN}" ${binary}/${RUN})
  message(STATUS "${RUN}: ${step_output}")
endif()
