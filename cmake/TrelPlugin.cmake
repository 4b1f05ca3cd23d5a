# trel_add_plugin(NAME SOURCES source... [LINK target...])
#
# A plug-in module the host loads at run time: a MODULE library named NAME.so (no "lib" prefix),
# with hidden symbols apart from its entry points, linked to trel::imaging and to the LINK
# targets (trel::raster, for example), written to TREL_PLUGIN_OUTPUT_DIRECTORY (by default
# <build>/plugins), a folder that holds plug-ins alone so that the tools can load all of it. Its
# entry points come from one line of <trel/plugin.h>: TREL_PLUGIN_ENTRY_POINTS(...).
#
# Every module stays mapped once loaded (-z nodelete), the project's one rule for how long plug-in
# code lives: docs/writing-an-operator-library.md, "How long a plug-in stays loaded", says why.
if(NOT DEFINED TREL_PLUGIN_OUTPUT_DIRECTORY)
  set(TREL_PLUGIN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plugins)
endif()

function(trel_add_plugin name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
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
endfunction()
