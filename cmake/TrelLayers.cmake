# The library's layers, lowest first: host/core -> containers -> host -> image -> globals ->
# operator -> component -> library. Each layer is a target that sees only its own headers and
# those of the layers below it: every layer gets an include root in the build tree holding links
# to its own folders alone, so `#include "image/AbstractImage.h"` still reads as a path from the
# repository root, and an include of a higher layer's header fails to compile. The root holds
# each folder a second time under trel/, so that code built in the tree includes the headers as
# users of the installed ones do, `#include <trel/image/AbstractImage.h>`, with the same layers.
set(TREL_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)

# Makes the include root of a layer: ROOT/<folder> and, unless the folders are NOT_INSTALLED,
# ROOT/trel/<folder> link to the source folder, for each folder.
function(trel_layer_root layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NOT_INSTALLED" "" "")
  set(root ${TREL_LAYER_ROOTS}/${layer})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS arg_UNPARSED_ARGUMENTS)
    set(links ${root}/${folder})
    if(NOT arg_NOT_INSTALLED)
      list(APPEND links ${root}/trel/${folder})
    endif()
    foreach(link IN LISTS links)
      get_filename_component(parent ${link} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# The sources of some folders, their subfolders included.
function(trel_layer_sources out)
  set(files)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One layer: an OBJECT target `target` built from `FOLDERS`, seeing its own root and, through
# `BELOW`, the roots of the layers under it. `BUILDING` names the export macro's switch of the
# shared library the layer is part of.
function(trel_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "BUILDING" "FOLDERS;BELOW")
  trel_layer_root(${target} ${arg_FOLDERS})
  trel_layer_sources(sources ${arg_FOLDERS})
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/${target}>)
  target_link_libraries(${target} PUBLIC ${arg_BELOW})
  target_compile_definitions(${target} PRIVATE ${arg_BUILDING})
  trel_warnings(${target})
endfunction()

# The host stand-in's own folders above its core, one concern each.
file(GLOB host_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/host/*)
list(REMOVE_ITEM host_folders host/core)

trel_layer(trel_host_core FOLDERS host/core BUILDING TREL_HOST_BUILDING)

trel_layer_root(trel_containers containers)
add_library(trel_containers INTERFACE)
target_include_directories(trel_containers INTERFACE
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_containers>)
target_link_libraries(trel_containers INTERFACE trel_host_core)

trel_layer(trel_host_data FOLDERS ${host_folders} BELOW trel_containers BUILDING TREL_HOST_BUILDING)
trel_layer(trel_image FOLDERS image BELOW trel_host_data BUILDING TREL_IMAGING_BUILDING)
trel_layer(trel_globals FOLDERS globals BELOW trel_image BUILDING TREL_IMAGING_BUILDING)
trel_layer(trel_operator FOLDERS operator BELOW trel_globals BUILDING TREL_IMAGING_BUILDING)
trel_layer(trel_component FOLDERS component BELOW trel_operator BUILDING TREL_IMAGING_BUILDING)
trel_layer(trel_library FOLDERS library BELOW trel_component BUILDING TREL_IMAGING_BUILDING)
# The library's entry points are written with the plug-in kit, <trel/plugin.h>, as a plug-in's are.
target_include_directories(trel_library PRIVATE ${PROJECT_SOURCE_DIR}/include)

# The two shared libraries are made of the layers' objects; their users see every public layer.
add_library(trel_host SHARED)
add_library(trel::host ALIAS trel_host)
target_link_libraries(trel_host PRIVATE trel_host_core trel_host_data ${CMAKE_DL_LIBS})
target_include_directories(trel_host PUBLIC
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_host_core>
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_containers>
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_host_data>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/trel>)
set_target_properties(trel_host PROPERTIES OUTPUT_NAME trel_host VERSION ${PROJECT_VERSION} SOVERSION 0)

add_library(trel_imaging SHARED)
add_library(trel::imaging ALIAS trel_imaging)
target_link_libraries(trel_imaging
  PUBLIC trel::host
  PRIVATE trel_image trel_globals trel_operator trel_component trel_library)
target_include_directories(trel_imaging PUBLIC
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_image>
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_globals>
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_operator>
  $<BUILD_INTERFACE:${TREL_LAYER_ROOTS}/trel_component>)
set_target_properties(trel_imaging PROPERTIES OUTPUT_NAME trel_imaging VERSION ${PROJECT_VERSION} SOVERSION 0)

# What is built on the library (tools, examples, tests, benchmarks, fuzz targets) includes its own
# files by their path from the repository root, through a root that holds only those folders.
trel_layer_root(trel_applications NOT_INSTALLED tools examples tests bench fuzz)
function(trel_application_includes target)
  target_include_directories(${target} PRIVATE ${TREL_LAYER_ROOTS}/trel_applications)
endfunction()
