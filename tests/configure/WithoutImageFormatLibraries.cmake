# Configures the tree three times in build folders of its own: without libtiff and libturbojpeg
# (TIFF and JPEG left out, the rest configured), the same with a full build asked for (stops and
# names libtiff), and without libpng (the image files module, trel-run and the example plug-ins
# left out). libturbojpeg is hidden by giving pkg-config an empty search path.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/no-pkg-config-files)
set(ENV{PKG_CONFIG_LIBDIR} ${WORK}/no-pkg-config-files)
unset(ENV{PKG_CONFIG_PATH})

# Configures into WORK/NAME with the options given; leaves the exit status in `status` and what
# CMake printed in `output`.
function(configure name)
  set(arguments -S ${SOURCE_DIR} -B ${WORK}/${name} -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
  if(MAKE_PROGRAM)
    list(APPEND arguments -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  # CMake wraps its messages: one space between words makes the texts comparable.
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  set(status ${result} PARENT_SCOPE)
  set(output "${text}" PARENT_SCOPE)
endfunction()

# Checks that the output holds the text of the arguments after the name, put together.
function(expect_in name)
  string(JOIN "" text ${ARGN})
  string(FIND "${output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the configure output lacks \"${text}\":\n${output}")
  endif()
endfunction()

# What the generated build holds: the targets and sources it would build.
function(expect_built name what holds)
  file(READ ${WORK}/${name}/build.ninja ninja)
  string(FIND "${ninja}" "${what}" at)
  if(holds AND at EQUAL -1)
    message(FATAL_ERROR "${name}: the build would not build ${what}")
  elseif(NOT holds AND NOT at EQUAL -1)
    message(FATAL_ERROR "${name}: the build would build ${what}")
  endif()
endfunction()

configure(without-tiff-and-jpeg -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "without libtiff and libturbojpeg the tree did not configure:\n${output}")
endif()
expect_in(without-tiff-and-jpeg "libtiff (Debian: libtiff-dev) and libturbojpeg through "
  "pkg-config (Debian: libturbojpeg0-dev) not found: TIFF and JPEG files are left out")
expect_built(without-tiff-and-jpeg "raster/io/TiffLeftOut.cpp" TRUE)
expect_built(without-tiff-and-jpeg "raster/io/JpegLeftOut.cpp" TRUE)
expect_built(without-tiff-and-jpeg "raster/io/TiffPages.cpp" FALSE)
expect_built(without-tiff-and-jpeg "tools/trel-run" TRUE)

configure(full-without-tiff -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DTREL_REQUIRE_ALL_FORMATS=ON)
if(status EQUAL 0)
  message(FATAL_ERROR "a full build without libtiff configured:\n${output}")
endif()
expect_in(full-without-tiff "libtiff (Debian: libtiff-dev) and libturbojpeg through pkg-config "
  "(Debian: libturbojpeg0-dev) not found, which the TIFF and JPEG files of a full build need")
expect_in(full-without-tiff "-DTREL_REQUIRE_ALL_FORMATS=OFF")

configure(without-png -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "without libpng the tree did not configure:\n${output}")
endif()
expect_in(without-png "libpng (Debian: libpng-dev) was not found: the image files module "
  "(trel::raster), trel-run and the example plug-ins are left out")
expect_built(without-png "tools/trel-run" FALSE)
expect_built(without-png "tools/trel-inspect" TRUE)

message(STATUS "configured without libtiff and libturbojpeg, and without libpng")
