# Runs genassets again on the asset sources and checks that every fragment comes out byte for
# byte as the build made it: the generated data depend on the sources alone.
# Arguments: GENASSETS (the generator), SOURCES (program/assets), BUILT (the build's
# fragments), OUT (a scratch directory).
file(MAKE_DIRECTORY ${OUT})
foreach(mode font sounds text)
  if(mode STREQUAL "font")
    set(source font.txt)
    set(fragment fontimage.inc)
  elseif(mode STREQUAL "sounds")
    set(source sounds.txt)
    set(fragment samples.inc)
  else()
    set(source scrolltext.txt)
    set(fragment scrolltext.inc)
  endif()
  execute_process(COMMAND ${GENASSETS} ${mode} ${SOURCES}/${source} ${OUT}/${fragment} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "genassets ${mode} failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT}/${fragment} ${OUT}/${fragment}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "genassets ${mode} gave other bytes than the build's ${fragment}")
  endif()
  message(STATUS "${fragment}: the same bytes again")
endforeach()
