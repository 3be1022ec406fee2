# Every production header compiled on its own, as part of the build.
#
# The sources compile in unity batches, where a header that forgot an include
# of its own is rescued by whatever the batch included before it; the fault
# shows only when the batches change. So each header gets a translation unit
# of one line, `#include "<header>"`, compiled with the include paths and
# definitions of its top folder's areas (the union of their usage
# requirements). Being objects of the build, ninja schedules them with the
# rest and the compiler cache keeps them across checkouts; a header that does
# not compile alone fails the build, the error naming it.
#
# Then all of them together in one unit: two headers that declare one name in
# one namespace (an unscoped enumerator, a constant) each compile alone, but
# no file may include both, and a unity batch that happens to is the first to
# tell.
#
#   tavex_header_checks(<top>...)   after every top folder was added
#
# scripts/headers-not-standalone.txt lists headers skipped until fixed.

include(${CMAKE_CURRENT_LIST_DIR}/Globs.cmake)

option(TAVEX_HEADER_CHECK "Compile each production header alone as part of the build" ON)
# The units of one header each are a third of a cold build (2.5 s apiece, for
# the Qt headers each parses again); with a compiler cache they cost nothing
# after the first build. A fresh CI machine has no cache and every
# developer's build has already compiled them, so CI leaves them out
# (scripts/test) and keeps the one unit of all the headers together.
option(TAVEX_HEADER_CHECK_ALONE "Compile each production header in a unit of its own" ON)
set(TAVEX_HEADERS_PENDING ${PROJECT_SOURCE_DIR}/scripts/headers-not-standalone.txt CACHE FILEPATH
  "Headers that do not compile on their own yet, one a line")

# Production headers only: test support (a name with "test" as a word of
# it: test_support.h, lines_test_support.h, undo_test_document.h; testing/
# folders, test data) and the fuzz targets are compiled by the tests that
# include them.
function(tavex_production_headers OUT TOP)
  tavex_glob(GLOB_RECURSE found RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${TOP}/*.h)
  set(pending)
  if(EXISTS ${TAVEX_HEADERS_PENDING})
    file(STRINGS ${TAVEX_HEADERS_PENDING} pending REGEX "^[^#]")
  endif()
  set(kept)
  foreach(rel IN LISTS found)
    get_filename_component(name ${rel} NAME)
    get_filename_component(dir ${rel} DIRECTORY)
    string(REGEX REPLACE "^[^/]+" "" below "${dir}")  # the folders below the top one
    if(name MATCHES "(^|_)test(_|\\.h$)" OR below MATCHES "/testing(/|$)" OR rel MATCHES "(^|/)(testdata|fuzz)/"
       OR rel IN_LIST pending)
      continue()
    endif()
    list(APPEND kept ${rel})
  endforeach()
  list(SORT kept)
  set(${OUT} ${kept} PARENT_SCOPE)
endfunction()

# One object library of header units; DEPENDS gives the usage requirements.
function(tavex_header_units TARGET DEPENDS)
  add_library(${TARGET} OBJECT ${ARGN})
  target_include_directories(${TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${TARGET} PRIVATE ${DEPENDS})
  # A check of declarations: no moc, no batches, no debugging information.
  set_target_properties(${TARGET} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF)
  target_compile_options(${TARGET} PRIVATE -g0)
endfunction()

function(tavex_header_checks)
  if(NOT TAVEX_HEADER_CHECK)
    return()
  endif()
  set(all_headers)
  set(all_libs)
  foreach(top ${ARGN})
    tavex_production_headers(headers ${top})
    get_property(libs GLOBAL PROPERTY TAVEX_LIBS_${top})
    if(NOT headers OR NOT libs)
      continue()
    endif()
    list(APPEND all_headers ${headers})
    list(APPEND all_libs ${libs})
    if(NOT TAVEX_HEADER_CHECK_ALONE)
      continue()
    endif()
    set(units)
    foreach(rel IN LISTS headers)
      set(unit ${PROJECT_BINARY_DIR}/header-check/${rel}.cpp)
      # Written only when its text changes, so a reconfigure compiles nothing again.
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${rel}\"\n" @ONLY)
      list(APPEND units ${unit})
    endforeach()
    tavex_header_units(tavex_headers_${top} "${libs}" ${units})
  endforeach()
  if(all_headers)
    list(REMOVE_DUPLICATES all_libs)
    list(TRANSFORM all_headers PREPEND "#include \"")
    list(TRANSFORM all_headers APPEND "\"")
    list(JOIN all_headers "\n" text)
    set(unit ${PROJECT_BINARY_DIR}/header-check/all-headers-together.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}\n" @ONLY)
    tavex_header_units(tavex_headers_together "${all_libs}" ${unit})
  endif()
endfunction()
