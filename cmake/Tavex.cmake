# Helpers that keep every top folder's CMakeLists.txt to one line per area.
#
#   tavex_area(<folder> [DEPENDS <targets>...] [TEST_DEPENDS <targets>...])
#     Builds <top>/<folder>/*.cpp (without *_test.cpp) into the static
#     library tavex_<top>_<folder>, and collects <folder>/*_test.cpp for the
#     top folder's test executable. TEST_DEPENDS are linked into the test
#     executables only (peers the tests compare against).
#
#   tavex_top_tests()
#     At the end of a top folder's CMakeLists.txt: the GoogleTest executable
#     <top>_tests with every area's tests, registered in CTest as <top>.

set(TAVEX_PCH_HEADERS
  <QString> <QByteArray> <QStringList> <QVariant> <QList> <QHash> <QMap>
  <cmath> <cstdint> <functional> <memory> <string> <vector> <algorithm>)

function(tavex_area AREA)
  cmake_parse_arguments(A "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  get_filename_component(top ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  string(REPLACE "/" "_" id "${AREA}")
  set(lib tavex_${top}_${id})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${AREA})

  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC Qt6::Core ${A_DEPENDS})
    target_precompile_headers(${lib} PRIVATE ${TAVEX_PCH_HEADERS})
  else()
    # An area of headers only (or not written yet).
    add_library(${lib} INTERFACE ${sources})
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE Qt6::Core ${A_DEPENDS})
  endif()

  set_property(GLOBAL APPEND PROPERTY TAVEX_LIBS_${top} ${lib})
  set_property(GLOBAL APPEND PROPERTY TAVEX_TESTS_${top} ${tests})
  set_property(GLOBAL APPEND PROPERTY TAVEX_TEST_DEPENDS_${top} ${A_TEST_DEPENDS})

  if(TAVEX_AREA_TESTS AND tests)
    tavex_test_executable(${lib}_tests "${tests}" ${lib} ${A_TEST_DEPENDS})
  endif()
endfunction()

function(tavex_test_executable NAME SOURCES)
  add_executable(${NAME} ${SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARGN} tavex_testing GTest::gmock GTest::gtest)
  target_precompile_headers(${NAME} PRIVATE ${TAVEX_PCH_HEADERS} <gtest/gtest.h>)
  add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1)
endfunction()

function(tavex_top_tests)
  get_filename_component(top ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(libs GLOBAL PROPERTY TAVEX_LIBS_${top})
  get_property(tests GLOBAL PROPERTY TAVEX_TESTS_${top})
  get_property(test_depends GLOBAL PROPERTY TAVEX_TEST_DEPENDS_${top})
  if(tests)
    add_executable(${top}_tests ${tests})
    target_link_libraries(${top}_tests PRIVATE ${libs} ${test_depends} tavex_testing GTest::gmock GTest::gtest)
    target_precompile_headers(${top}_tests PRIVATE ${TAVEX_PCH_HEADERS} <gtest/gtest.h>)
    add_test(NAME ${top} COMMAND ${top}_tests --gtest_brief=1)
  endif()
endfunction()
