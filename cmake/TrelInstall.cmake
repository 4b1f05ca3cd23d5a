# What `cmake --install` lays out: the libraries in lib/, the tools in bin/, the public headers
# under include/trel/ with their paths in this tree, the umbrella headers <trel/host.h> and
# <trel/imaging.h>, the plug-in kit (<trel/plugin.h> and trel_add_plugin), and the CMake package
# TrelImaging with the targets trel::host, trel::imaging and trel::raster (the image files). The
# example plug-ins and the bundled configuration go where the installed tools look for them
# (run/CMakeLists.txt names those places).
include(CMakePackageConfigHelpers)

set(TREL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/TrelImaging" CACHE STRING
    "Where the CMake package is installed, relative to the prefix")
set(TREL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/trel-imaging" CACHE STRING
    "Where the sample images go (under data/), relative to the prefix")

# The folders whose headers others include; library/ is the imaging library's own business, and
# the internal/ folders are their layer's own.
set(TREL_PUBLIC_HEADER_DIRS containers host image operator component globals)

# Consumers include "host/nodes/iNode.h" from include/trel and the umbrellas from include, and they
# compile as C++20 because the headers are written in it.
target_include_directories(trel_host PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(trel_host PUBLIC cxx_std_20)

set_target_properties(trel_host PROPERTIES EXPORT_NAME host)
set_target_properties(trel_imaging PROPERTIES EXPORT_NAME imaging INSTALL_RPATH "$ORIGIN")

install(TARGETS trel_host trel_imaging EXPORT TrelImagingTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(dir IN LISTS TREL_PUBLIC_HEADER_DIRS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trel/${dir}
    FILES_MATCHING PATTERN "*.h"
    PATTERN internal EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/include/trel/host.h ${PROJECT_SOURCE_DIR}/include/trel/imaging.h
              ${PROJECT_SOURCE_DIR}/include/trel/plugin.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trel)

# The image files module, for operator libraries that make images: trel::raster, with the image
# class's headers and the two headers of the file readers that its own include, at their paths in
# this tree.
if(TARGET trel_raster)
  set_target_properties(trel_raster PROPERTIES EXPORT_NAME raster INSTALL_RPATH "$ORIGIN")
  target_include_directories(trel_raster PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/trel>)
  install(TARGETS trel_raster EXPORT TrelImagingTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/raster/RasterExport.h ${PROJECT_SOURCE_DIR}/raster/RasterImage.h
                ${PROJECT_SOURCE_DIR}/raster/RasterSamples.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trel/raster)
  install(FILES ${PROJECT_SOURCE_DIR}/raster/io/HostBytes.h
    ${PROJECT_SOURCE_DIR}/raster/io/ImageFormat.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trel/raster/io)
endif()

install(EXPORT TrelImagingTargets NAMESPACE trel:: DESTINATION ${TREL_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TrelImagingConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TrelImagingConfig.cmake
  INSTALL_DESTINATION ${TREL_INSTALL_CMAKEDIR})
# Before 1.0 a minor release may change the interfaces, so only the same minor version matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TrelImagingConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TrelImagingConfig.cmake
              ${PROJECT_BINARY_DIR}/TrelImagingConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/TrelPlugin.cmake
  DESTINATION ${TREL_INSTALL_CMAKEDIR})

# For builds without CMake: pkg-config's trel-imaging, found with PKG_CONFIG_PATH set to
# PREFIX/lib/pkgconfig.
set(TREL_INSTALL_PKGCONFIGDIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
    "Where the pkg-config file is installed, relative to the prefix")
file(RELATIVE_PATH pc_prefix_from_pcdir /prefix/${TREL_INSTALL_PKGCONFIGDIR} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/trel-imaging.pc.in
               ${PROJECT_BINARY_DIR}/trel-imaging.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/trel-imaging.pc DESTINATION ${TREL_INSTALL_PKGCONFIGDIR})

# The documentation: the README and docs/, as the tree has them.
set(TREL_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/trel-imaging" CACHE STRING
    "Where the documentation is installed, relative to the prefix")
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${TREL_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${TREL_INSTALL_DOCDIR})

# The system plug-in folder is there from the start, empty, for plug-ins installed later.
install(DIRECTORY DESTINATION ${TREL_INSTALL_SYSTEM_PLUGINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/examples/config/master.cfg
              ${PROJECT_SOURCE_DIR}/examples/config/operators.cfg
  DESTINATION ${TREL_INSTALL_CONFIGDIR})

if(TARGET trel_raster)
  file(RELATIVE_PATH plugins_to_lib /prefix/${TREL_INSTALL_PLUGINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(trel_example_operators trel_example_components PROPERTIES
    INSTALL_RPATH "$ORIGIN/${plugins_to_lib}")
  install(TARGETS trel_example_operators trel_example_components
    LIBRARY DESTINATION ${TREL_INSTALL_PLUGINDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/data/ DESTINATION ${TREL_INSTALL_DATADIR}/data)
endif()
