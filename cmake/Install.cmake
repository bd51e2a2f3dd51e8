# What `cmake --install` puts under the prefix, so that other projects can build on the library:
#
#   include/vorn4019/<folder>/<module>.h     public headers ("#include "raster/img.h"" with
#                                            -I<prefix>/include/vorn4019)
#   <libdir>/libvorn_<folder>.a              one static library per library folder
#   <libdir>/cmake/VORN4019/                 the CMake package: find_package(VORN4019) gives
#                                            vorn::core, vorn::raster, ... and vorn::vorn4019
#   <libdir>/pkgconfig/vorn4019.pc           the same for pkg-config (all libraries at once)
#   bin/vorn4019, bin/vorn4019-record        the demo and its offline renderer, when built
#   share/man/man6/vorn4019.6,               their manual pages
#   share/man/man1/vorn4019-record.1
#   share/applications/vorn4019.desktop,     the demo's desktop menu entry and its 48 x 48 icon
#   share/icons/hicolor/48x48/apps/vorn4019.png
#   share/man/man3/vorn4019.3                the index of every operation of the headers
#   share/doc/vorn4019/examples/             the examples' sources, their CMake project, the
#                                            starter and the Makefile built with pkg-config
#
# Included from the root CMakeLists.txt after every folder has made its targets. Everything
# here is what the folders declared, nothing is inferred: the libraries vorn_library() made
# (in the order made, each after the libraries it links), their public headers (the file set
# HEADERS each one names), the helper targets of ours that a library links and that must be
# installed with it (VORN_EXPORTED_HELPERS, say SDL's flags from sdl-config) and the
# pkg-config modules the package's users must find (VORN_PKGCONFIG_DEPENDENCIES, PREFIX=module
# as the library looked them up).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VORN_INSTALL_INCLUDEDIR include/vorn4019) # must match the INSTALL_INTERFACE of vorn_library()
set(VORN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VORN4019)
set(VORN_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

get_property(vorn_libraries GLOBAL PROPERTY VORN_LIBRARIES)
get_property(vorn_helpers GLOBAL PROPERTY VORN_EXPORTED_HELPERS)
get_property(vorn_pkgconfig_dependencies GLOBAL PROPERTY VORN_PKGCONFIG_DEPENDENCIES)
set(vorn_libraries_exported "")
foreach(name IN LISTS vorn_libraries)
  list(APPEND vorn_libraries_exported vorn_${name})
endforeach()
set(vorn_exported ${vorn_libraries_exported} ${vorn_helpers})

# Libraries are exported by their folder name: vorn_raster becomes vorn::raster.
foreach(target IN LISTS vorn_exported)
  string(REGEX REPLACE "^vorn_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
endforeach()

# vorn::vorn4019 links every installed library at once.
add_library(vorn_everything INTERFACE)
add_library(vorn::vorn4019 ALIAS vorn_everything)
set_target_properties(vorn_everything PROPERTIES EXPORT_NAME vorn4019)
target_link_libraries(vorn_everything INTERFACE ${vorn_libraries_exported})

install(TARGETS ${vorn_exported} vorn_everything EXPORT VORN4019Targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${VORN_INSTALL_INCLUDEDIR}
  INCLUDES DESTINATION ${VORN_INSTALL_INCLUDEDIR})
install(EXPORT VORN4019Targets NAMESPACE vorn:: DESTINATION ${VORN_INSTALL_CMAKEDIR})
foreach(program IN ITEMS vorn4019 vorn4019-record)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The manual pages and the desktop files live in docs/ (written by hand; the icon is made from
# the font's pictures by scripts/pictures.sh). A desktop finds the entry and the icon by the
# names vorn4019.desktop and vorn4019 under share/ of the prefix.
if(TARGET vorn4019)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vorn4019.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vorn4019.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vorn4019.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
endif()
# The index of the library's operations, made from the headers by scripts/operations.py, and the
# examples' sources with their own CMake project, where a newcomer starts.
install(FILES ${PROJECT_SOURCE_DIR}/docs/vorn4019.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorn4019/examples
  FILES_MATCHING PATTERN "*.cpp" PATTERN "*.h" PATTERN "*.txt" PATTERN "Makefile")
if(TARGET vorn4019-record)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/vorn4019-record.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# What a user of the package must find before the targets load, and what the pkg-config file
# requires privately (no installed header names an SDL type, so a user compiles without SDL and
# only a static link, pkg-config --static, needs SDL's libraries): each pkg-config module a
# library looked up, found again by the same prefix so that
# the imported target (PkgConfig::<prefix>) the libraries name exists.
set(VORN_CONFIG_DEPENDENCIES "")
set(VORN_PC_REQUIRES "")
foreach(dependency IN LISTS vorn_pkgconfig_dependencies)
  string(REPLACE "=" ";" parts "${dependency}")
  list(GET parts 0 prefix)
  list(GET parts 1 module)
  string(APPEND VORN_CONFIG_DEPENDENCIES "find_dependency(PkgConfig)
if(NOT TARGET PkgConfig::${prefix})
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
  if(NOT ${prefix}_FOUND)
    set(VORN4019_FOUND FALSE)
    set(VORN4019_NOT_FOUND_MESSAGE \"VORN4019 needs the pkg-config module ${module}.\")
    return()
  endif()
endif()
")
  list(APPEND VORN_PC_REQUIRES ${module})
endforeach()
list(JOIN VORN_PC_REQUIRES " " VORN_PC_REQUIRES)
set(VORN_CONFIG_COMPONENTS "")
foreach(target IN LISTS vorn_libraries_exported)
  string(REGEX REPLACE "^vorn_" "" name ${target})
  string(APPEND VORN_CONFIG_COMPONENTS "set(VORN4019_${name}_FOUND TRUE)\n")
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VORN4019Config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VORN4019Config.cmake INSTALL_DESTINATION ${VORN_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VORN4019ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VORN4019Config.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VORN4019ConfigVersion.cmake DESTINATION ${VORN_INSTALL_CMAKEDIR})

# A static link wants every library before the libraries it links: the reverse of the order
# the libraries were made in.
set(vorn_pc_order ${vorn_libraries_exported})
list(REVERSE vorn_pc_order)
set(VORN_PC_LIBS "")
foreach(target IN LISTS vorn_pc_order)
  string(APPEND VORN_PC_LIBS " -l${target}")
endforeach()
# A helper's flags go into the file as they stand (SDL found through sdl-config, say), its
# libraries with the private ones, as a required module's are.
set(VORN_PC_CFLAGS "")
set(VORN_PC_LIBS_PRIVATE "")
foreach(helper IN LISTS vorn_helpers)
  get_target_property(options ${helper} INTERFACE_COMPILE_OPTIONS)
  get_target_property(links ${helper} INTERFACE_LINK_LIBRARIES)
  foreach(option IN LISTS options)
    if(option)
      string(APPEND VORN_PC_CFLAGS " ${option}")
    endif()
  endforeach()
  foreach(link IN LISTS links)
    if(link)
      string(APPEND VORN_PC_LIBS_PRIVATE " ${link}")
    endif()
  endforeach()
endforeach()
# The prefix is found from the file's own place, so the installed tree may be moved.
file(RELATIVE_PATH VORN_PC_PREFIX_FROM_PCDIR "/prefix/${VORN_INSTALL_PKGCONFIGDIR}" "/prefix")
string(REGEX REPLACE "/$" "" VORN_PC_PREFIX_FROM_PCDIR "${VORN_PC_PREFIX_FROM_PCDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorn4019.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vorn4019.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vorn4019.pc DESTINATION ${VORN_INSTALL_PKGCONFIGDIR})
