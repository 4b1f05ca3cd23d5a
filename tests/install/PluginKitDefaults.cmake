# What trel_add_plugin gives a project that says nothing: a project of its own, configured against
# the installed prefix without a build type or flags, compiles its plug-in optimised, and INSTALL
# puts the plug-in into the package's system plug-in folder, where the installed tools look.
cmake_minimum_required(VERSION 3.25)

set(project ${WORK}/kit-defaults)
set(binary ${WORK}/kit-defaults-build)
file(REMOVE_RECURSE ${project} ${binary})
file(WRITE ${project}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(KitDefaults LANGUAGES CXX)
find_package(TrelImaging CONFIG REQUIRED)
trel_add_plugin(my_plugin SOURCES plugin.cpp INSTALL)
")
file(WRITE ${project}/plugin.cpp "int myPluginValue() { return 1; }\n")

unset(ENV{CMAKE_BUILD_TYPE})
unset(ENV{CXXFLAGS})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${project} -B ${binary} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${PREFIX}
          -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring a plug-in project without a build type failed:\n${output}")
endif()

file(READ ${binary}/compile_commands.json commands)
string(REGEX MATCH "\"command\": \"[^\"]*plugin\\.cpp[^\"]*\"" command "${commands}")
if(NOT command MATCHES " -O2 ")
  message(FATAL_ERROR "the plug-in is not compiled optimised without a build type:\n${command}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${binary} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the plug-in failed:\n${output}")
endif()
set(staged ${WORK}/kit-defaults-staged)
file(REMOVE_RECURSE ${staged})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${staged}
                        ${CMAKE_COMMAND} --install ${binary}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REAL_PATH ${PREFIX}/${SYSTEMPLUGINDIR} folder)
if(NOT status EQUAL 0 OR NOT EXISTS ${staged}${folder}/my_plugin.so)
  message(FATAL_ERROR "INSTALL did not put the plug-in into ${folder}:\n${output}")
endif()
message(STATUS "plug-ins are optimised without a build type and install into ${folder}")
