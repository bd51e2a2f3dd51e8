# What `cmake --install` puts under the prefix, so that other projects can build on the library:
#
#   include/vorn4019/<folder>/<module>.h     public headers ("#include "raster/img.h"" with
#                                            -I<prefix>/include/vorn4019)
#   <libdir>/libvorn_<folder>.a              one static library per library folder
#   <libdir>/cmake/VORN4019/                 the CMake package: find_package(VORN4019) gives
#                                            vorn::core, vorn::raster, ... and vorn::vorn4019
#   <libdir>/pkgconfig/vorn4019.pc           the same for pkg-config (all libraries at once)
#   bin/vorn4019                             the demo, when it is part of the build
#
# Included from the root CMakeLists.txt after every folder has made its targets. The libraries
# are the ones vorn_library() remembered. A library whose link or include interface cannot be
# exported is left out with a warning instead of failing the whole configuration.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORN_INSTALL_INCLUDEDIR include/vorn4019) # must match the INSTALL_INTERFACE of vorn_library()
set(VORN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VORN4019)
set(VORN_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

get_property(vorn_libraries GLOBAL PROPERTY VORN_LIBRARIES)

# vorn_real_target(OUT item): the target an ALIAS stands for, or the item itself.
function(vorn_real_target out item)
  set(real "${item}")
  if(TARGET "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(real "${aliased}")
    endif()
  endif()
  set(${out} "${real}" PARENT_SCOPE)
endfunction()

# vorn_link_items(OUT target): the plain (non-generator-expression) items target links to.
function(vorn_link_items out target)
  get_target_property(items ${target} LINK_LIBRARIES)
  get_target_property(interface_items ${target} INTERFACE_LINK_LIBRARIES)
  set(result "")
  foreach(item IN LISTS items interface_items)
    if(item AND NOT item MATCHES "NOTFOUND$" AND NOT item MATCHES "^\\$<")
      vorn_real_target(real "${item}")
      list(APPEND result "${real}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# A library is exportable when everything it links is another library of ours, an imported
# target or a plain library name, and its include interface names no build or source folder
# outside a BUILD_INTERFACE. Dropping one library drops every library that links it.
set(vorn_exported "")
foreach(name IN LISTS vorn_libraries)
  list(APPEND vorn_exported vorn_${name})
endforeach()
set(vorn_changed TRUE)
while(vorn_changed)
  set(vorn_changed FALSE)
  foreach(target IN LISTS vorn_exported)
    set(reason "")
    vorn_link_items(items ${target})
    foreach(item IN LISTS items)
      if(TARGET "${item}")
        get_target_property(imported "${item}" IMPORTED)
        list(FIND vorn_exported "${item}" index)
        if(NOT imported AND index EQUAL -1)
          set(reason "it links ${item}, which is not installed")
        endif()
      endif()
    endforeach()
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS includes)
      string(FIND "${dir}" "${PROJECT_SOURCE_DIR}" in_source)
      string(FIND "${dir}" "${PROJECT_BINARY_DIR}" in_build)
      if(dir AND NOT dir MATCHES "^\\$<" AND (in_source EQUAL 0 OR in_build EQUAL 0))
        set(reason "its include interface names the folder ${dir}")
      endif()
    endforeach()
    if(reason)
      message(WARNING "${target} is not installed: ${reason}.")
      list(REMOVE_ITEM vorn_exported ${target})
      set(vorn_changed TRUE)
    endif()
  endforeach()
endwhile()

# Public headers: each module's header (NAME.h beside each NAME.cpp of the library, any header
# listed among its sources, and FOLDER/LIBRARY.h) and every header of this repository that those
# include, followed transitively. Headers that only sources include (the raster templates, for
# example) stay private.
set(vorn_headers "")
foreach(target IN LISTS vorn_exported)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  string(REGEX REPLACE "^vorn_" "" name ${target})
  set(seeds "${dir}/${name}.h")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    if(source MATCHES "\\.h$")
      list(APPEND seeds "${source}")
    elseif(source MATCHES "\\.cpp$")
      string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
      list(APPEND seeds "${header}")
    endif()
  endforeach()
  foreach(header IN LISTS seeds)
    if(EXISTS "${header}")
      list(APPEND vorn_headers "${header}")
    endif()
  endforeach()
endforeach()
set(vorn_pending ${vorn_headers})
while(vorn_pending)
  list(POP_FRONT vorn_pending header)
  file(STRINGS "${header}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(header_dir "${header}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    set(found "")
    foreach(base IN ITEMS "${PROJECT_SOURCE_DIR}" "${header_dir}")
      if(NOT found AND EXISTS "${base}/${included}")
        get_filename_component(found "${base}/${included}" ABSOLUTE)
      endif()
    endforeach()
    if(found)
      list(FIND vorn_headers "${found}" index)
      if(index EQUAL -1)
        list(APPEND vorn_headers "${found}")
        list(APPEND vorn_pending "${found}")
      endif()
    endif()
  endforeach()
endwhile()
foreach(header IN LISTS vorn_headers)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${header}")
  get_filename_component(relative_dir "${relative}" DIRECTORY)
  install(FILES "${header}" DESTINATION ${VORN_INSTALL_INCLUDEDIR}/${relative_dir})
endforeach()

# Libraries are exported by their folder name: vorn_raster becomes vorn::raster.
foreach(target IN LISTS vorn_exported)
  string(REGEX REPLACE "^vorn_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
endforeach()

# vorn::vorn4019 links every installed library at once.
add_library(vorn_everything INTERFACE)
add_library(vorn::vorn4019 ALIAS vorn_everything)
set_target_properties(vorn_everything PROPERTIES EXPORT_NAME vorn4019)
target_link_libraries(vorn_everything INTERFACE ${vorn_exported})

install(TARGETS ${vorn_exported} vorn_everything EXPORT VORN4019Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${VORN_INSTALL_INCLUDEDIR})
install(EXPORT VORN4019Targets NAMESPACE vorn:: DESTINATION ${VORN_INSTALL_CMAKEDIR})
if(TARGET vorn4019)
  install(TARGETS vorn4019 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# What a user of the package must find before the targets load: SDL 1.2 when a library links it
# through CMake's own SDL module (SDL::SDL), and, for the pkg-config file, the module "sdl".
set(VORN_CONFIG_DEPENDENCIES "")
set(VORN_PC_REQUIRES "")
set(vorn_all_items "")
foreach(target IN LISTS vorn_exported)
  vorn_link_items(items ${target})
  list(APPEND vorn_all_items ${items})
endforeach()
foreach(item IN LISTS vorn_all_items)
  if(item STREQUAL "SDL::SDL" AND NOT VORN_CONFIG_DEPENDENCIES MATCHES "SDL")
    string(APPEND VORN_CONFIG_DEPENDENCIES "find_dependency(SDL)\n")
    set(VORN_PC_REQUIRES "sdl")
  elseif(item MATCHES "::" AND NOT item MATCHES "^vorn_" AND NOT item STREQUAL "SDL::SDL")
    message(WARNING "The installed package does not look up ${item}; a user must provide it.")
  endif()
endforeach()
set(VORN_CONFIG_COMPONENTS "")
foreach(target IN LISTS vorn_exported)
  string(REGEX REPLACE "^vorn_" "" name ${target})
  string(APPEND VORN_CONFIG_COMPONENTS "set(VORN4019_${name}_FOUND TRUE)\n")
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VORN4019Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VORN4019Config.cmake INSTALL_DESTINATION ${VORN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VORN4019ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VORN4019Config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VORN4019ConfigVersion.cmake DESTINATION ${VORN_INSTALL_CMAKEDIR})

# A static link wants every library before the libraries it links: a depth-first walk puts a
# library in front of the list once everything it links has been placed.
set(vorn_pc_order "")
function(vorn_visit target)
  list(FIND vorn_visited ${target} index)
  if(NOT index EQUAL -1)
    return()
  endif()
  list(APPEND vorn_visited ${target})
  set(vorn_visited "${vorn_visited}" PARENT_SCOPE)
  vorn_link_items(items ${target})
  foreach(item IN LISTS items)
    list(FIND vorn_exported "${item}" index)
    if(NOT index EQUAL -1)
      vorn_visit(${item})
    endif()
  endforeach()
  list(PREPEND vorn_pc_order ${target})
  set(vorn_visited "${vorn_visited}" PARENT_SCOPE)
  set(vorn_pc_order "${vorn_pc_order}" PARENT_SCOPE)
endfunction()
set(vorn_visited "")
foreach(target IN LISTS vorn_exported)
  vorn_visit(${target})
endforeach()
set(VORN_PC_LIBS "")
foreach(target IN LISTS vorn_pc_order)
  string(APPEND VORN_PC_LIBS " -l${target}")
endforeach()
# The prefix is found from the file's own place, so the installed tree may be moved.
file(RELATIVE_PATH VORN_PC_PREFIX_FROM_PCDIR "/prefix/${VORN_INSTALL_PKGCONFIGDIR}" "/prefix")
string(REGEX REPLACE "/$" "" VORN_PC_PREFIX_FROM_PCDIR "${VORN_PC_PREFIX_FROM_PCDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorn4019.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vorn4019.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vorn4019.pc DESTINATION ${VORN_INSTALL_PKGCONFIGDIR})
