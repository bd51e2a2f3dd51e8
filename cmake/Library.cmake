# How the library's folders are built, shared by the root project and the fuzz project (fuzz/),
# which builds the libraries it tests from the same folders with its own compiler and flags.

# The repository's root: include paths start there ("raster/img.h").
get_filename_component(VORN_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# vorn_library(NAME SOURCES... HEADERS headers...): one static library per folder of modules,
# vorn_NAME with the alias vorn::NAME. HEADERS are its public headers, the ones installed (its
# file set HEADERS); a header left out is private to the folder. Installed, the root of the
# include paths is include/vorn4019. Each library is remembered, in the order made (each after
# the libraries it links), for cmake/Install.cmake.
function(vorn_library name)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  add_library(vorn_${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
  add_library(vorn::${name} ALIAS vorn_${name})
  target_sources(vorn_${name} PUBLIC FILE_SET HEADERS BASE_DIRS ${VORN_ROOT} FILES ${ARG_HEADERS})
  target_include_directories(vorn_${name} PUBLIC $<BUILD_INTERFACE:${VORN_ROOT}> $<INSTALL_INTERFACE:include/vorn4019>)
  set_property(GLOBAL APPEND PROPERTY VORN_LIBRARIES ${name})
endfunction()

# vorn_sintable_values(): the sine table's values, which core/sintable.cpp includes as
# "core/sintable_values.inc", written into the build tree by gensintable (tools/gensintable.cpp).
# Call where the target gensintable is seen, built there or imported from a native build.
function(vorn_sintable_values)
  set(values ${PROJECT_BINARY_DIR}/generated/core/sintable_values.inc)
  add_custom_command(OUTPUT ${values}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/core
    COMMAND gensintable ${values}
    DEPENDS gensintable
    COMMENT "Generating the sine table values")
  add_custom_target(vorn_sintable_values DEPENDS ${values})
  add_dependencies(vorn_core vorn_sintable_values)
  target_include_directories(vorn_core PRIVATE ${PROJECT_BINARY_DIR}/generated)
endfunction()
