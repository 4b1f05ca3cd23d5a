# trel_add_plugin(NAME SOURCES source... [LINK target...] [INSTALL])
#
# A plug-in module the host loads at run time: a MODULE library named NAME.so (no "lib" prefix),
# with hidden symbols apart from its entry points, linked to trel::imaging and to the LINK
# targets (trel::raster, for example), written to TREL_PLUGIN_OUTPUT_DIRECTORY (by default
# <build>/plugins), a folder that holds plug-ins alone so that the tools can load all of it. Its
# entry points come from one line of <trel/plugin.h>: TREL_PLUGIN_ENTRY_POINTS(...).
#
# With INSTALL, `cmake --install` puts the module into TREL_PLUGIN_INSTALL_DIR: by default the
# system plug-in folder of the installed package (TrelImaging_PLUGIN_DIR), which the installed
# tools search after TREL_PLUGIN_PATH, so that the plug-in is found without setting a variable.
#
# A project that gives no build type gets its plug-ins optimised (-O2) all the same, unless its
# flags choose an optimisation level: an image operator built without one runs many times slower.
#
# Every module stays mapped once loaded (-z nodelete), the project's one rule for how long plug-in
# code lives: docs/writing-an-operator-library.md, "How long a plug-in stays loaded", says why.
if(NOT DEFINED TREL_PLUGIN_OUTPUT_DIRECTORY)
  set(TREL_PLUGIN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
endif()

if(NOT DEFINED TREL_PLUGIN_INSTALL_DIR)
  if(DEFINED TrelImaging_PLUGIN_DIR)
    set(TREL_PLUGIN_INSTALL_DIR ${TrelImaging_PLUGIN_DIR})
  else()
    include(GNUInstallDirs)
    set(TREL_PLUGIN_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/trel-imaging/plugins)
  endif()
endif()

function(trel_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "INSTALL" "" "SOURCES;LINK")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trel_add_plugin(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}; "
                        "the form is trel_add_plugin(NAME SOURCES source... [LINK target...])")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "trel_add_plugin(${name}): no SOURCES given")
  endif()
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE trel::imaging ${arg_LINK})
  target_link_options(${name} PRIVATE "LINKER:-z,nodelete")
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${TREL_PLUGIN_OUTPUT_DIRECTORY})
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(NOT CMAKE_BUILD_TYPE AND NOT multi_config AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "(^| )-O")
    target_compile_options(${name} PRIVATE -O2)
  endif()
  if(arg_INSTALL)
    install(TARGETS ${name} LIBRARY DESTINATION ${TREL_PLUGIN_INSTALL_DIR})
  endif()
endfunction()
