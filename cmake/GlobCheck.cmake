# Run by the build (cmake/Globs.cmake): globs each folder again and touches
# CHANGED, which the build's regeneration depends on, when a result differs
# from the configured one in EXPECTED.
#
#   cmake -DEXPECTED=<expected.cmake> -DCHANGED=<file> -P GlobCheck.cmake

set(tavex_glob_differs OFF)

function(tavex_glob_same MODE ARGS EXPECTED_FILES)
  file(${MODE} found ${ARGS})
  if(NOT "${found}" STREQUAL "${EXPECTED_FILES}")
    set(tavex_glob_differs ON PARENT_SCOPE)
  endif()
endfunction()

include(${EXPECTED})
if(tavex_glob_differs)
  message(STATUS "A globbed folder has other files now: the build reconfigures")
  file(TOUCH ${CHANGED})
endif()
