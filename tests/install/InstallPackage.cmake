# Installs the build into a fresh prefix and checks the layout consumers rely on: the libraries,
# the tools, every public header at its path under include/trel/, umbrella headers that include
# them all, the plug-in kit, the image class's headers when it was built, and the CMake
# package.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# An installation staged elsewhere would leave the prefix empty.
unset(ENV{DESTDIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --config ${CONFIG}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(missing)
macro(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path})
    list(APPEND missing ${path})
  endif()
endmacro()

string(REPLACE "," ";" libraries "${LIBRARIES}")
foreach(library IN LISTS libraries)
  expect_file(${LIBDIR}/${library})
endforeach()
string(REPLACE "," ";" tools "${TOOLS}")
foreach(tool IN LISTS tools)
  expect_file(${BINDIR}/${tool})
endforeach()
foreach(file IN ITEMS TrelImagingConfig.cmake TrelImagingConfigVersion.cmake
                      TrelImagingTargets.cmake TrelPlugin.cmake)
  expect_file(${CMAKEDIR}/${file})
endforeach()
foreach(file IN ITEMS master.cfg operators.cfg)
  expect_file(${CONFIGDIR}/${file})
endforeach()

# The installed headers are exactly the public ones of the tree, at the same relative paths: all
# but those of the internal/ folders.
set(header_root ${PREFIX}/${INCLUDEDIR}/trel)
string(REPLACE "," ";" header_dirs "${HEADER_DIRS}")
set(public_headers)
foreach(dir IN LISTS header_dirs)
  file(GLOB_RECURSE names RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.h)
  list(FILTER names EXCLUDE REGEX "/internal/")
  list(APPEND public_headers ${names})
endforeach()
foreach(header IN LISTS public_headers)
  expect_file(${INCLUDEDIR}/trel/${header})
endforeach()
expect_file(${INCLUDEDIR}/trel/host.h)
expect_file(${INCLUDEDIR}/trel/imaging.h)
expect_file(${INCLUDEDIR}/trel/plugin.h)

# The image class: its headers and the ones of the file readers that they include.
set(raster_headers)
if(RASTER)
  file(GLOB raster_headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/raster/*.h)
  list(APPEND raster_headers raster/io/HostBytes.h raster/io/ImageFormat.h)
  foreach(header IN LISTS raster_headers)
    expect_file(${INCLUDEDIR}/trel/${header})
  endforeach()
  expect_file(${LIBDIR}/libtrel_raster.so)
endif()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "not installed under ${PREFIX}:\n  ${missing}")
endif()

file(GLOB_RECURSE installed_headers RELATIVE ${header_root} ${header_root}/*)
list(REMOVE_ITEM installed_headers host.h imaging.h plugin.h)
set(unexpected ${installed_headers})
list(REMOVE_ITEM unexpected ${public_headers} ${raster_headers})
if(unexpected)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "installed but not a public header of the tree:\n  ${unexpected}")
endif()

# Including the two umbrellas must be the same as including every public header.
set(umbrella_includes)
foreach(umbrella IN ITEMS host.h imaging.h)
  file(STRINGS ${header_root}/${umbrella} lines REGEX "^#include \"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND umbrella_includes ${included})
  endforeach()
endforeach()
list(REMOVE_ITEM umbrella_includes trel/host.h)
set(left_out ${public_headers})
list(REMOVE_ITEM left_out ${umbrella_includes})
if(left_out)
  list(JOIN left_out "\n  " left_out)
  message(FATAL_ERROR "public headers that neither <trel/host.h> nor <trel/imaging.h> include "
                      "(add them to include/trel/):\n  ${left_out}")
endif()
set(dangling ${umbrella_includes})
list(REMOVE_ITEM dangling ${public_headers})
if(dangling)
  list(JOIN dangling "\n  " dangling)
  message(FATAL_ERROR "the umbrella headers include what is not installed:\n  ${dangling}")
endif()

list(LENGTH public_headers count)
message(STATUS "installed into ${PREFIX}: ${count} public headers, the umbrellas, the package")
