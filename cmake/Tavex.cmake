# Helpers that keep every top folder's CMakeLists.txt to one line per area.
#
#   tavex_area(<folder> [SANITIZE] [OPTIMIZE] [SHARDS <n>] [DEPENDS <targets>...] [TEST_DEPENDS <targets>...])
#     Builds <top>/<folder>/*.cpp (without *_test.cpp) into the static
#     library tavex_<top>_<folder>, and collects <folder>/*_test.cpp for the
#     top folder's test executable. TEST_DEPENDS are linked into the test
#     executables only (peers the tests compare against). SANITIZE compiles
#     the library with AddressSanitizer and UndefinedBehaviorSanitizer in the
#     Check build, so its tests run under them in every test run without a
#     second, instrumented copy of the area's sources (so is, in the Check
#     build, every library a fuzz target links: testing/fuzz). OPTIMIZE compiles
#     the library with -O1 in the Check build: for an area of pure
#     computation whose tests spend minutes in it unoptimised (its tests
#     themselves stay at -O0). SHARDS splits the
#     area's CTest entry into n entries (<top>.<folder>.<i>), each running
#     every n-th test (GoogleTest's sharding), so a long area spreads over
#     the cores instead of finishing last.
#
#   tavex_top_tests()
#     At the end of a top folder's CMakeLists.txt: the GoogleTest executable
#     <top>_tests with every area's tests, registered in CTest as one entry
#     per area (<top>.<folder>), so that ctest -j spreads the areas over the
#     cores and a failure names its area.
#
# Build speed: sources are compiled in unity batches (TAVEX_UNITY), which
# parses the heavy Qt and GoogleTest headers once per batch instead of once
# per file; precompiled headers are not used, since they cost more than they
# save at a few sources per area and defeat the compiler cache between two
# checkouts. (Measured on unity batches of core/ and platform/: a header of
# the Qt and GoogleTest headers made each batch 2 to 45 % slower to compile,
# besides about 50 processor seconds to make the header itself.)

include(${CMAKE_CURRENT_LIST_DIR}/Globs.cmake)

option(TAVEX_UNITY "Compile each target's sources in unity batches" ON)
set(TAVEX_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

# Applies the project's build-speed settings to a target.
function(tavex_speed TARGET)
  if(TAVEX_UNITY)
    set_target_properties(${TARGET} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVEX_UNITY_BATCH})
  endif()
endfunction()

# The GoogleTest suites that the given test sources define.
function(tavex_test_suites OUT)
  set(suites)
  foreach(src ${ARGN})
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
        list(APPEND suites ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${OUT} ${suites} PARENT_SCOPE)
endfunction()

# A gtest filter that selects the given suites, plain, parameterised or typed.
function(tavex_suite_filter OUT)
  set(parts)
  foreach(s ${ARGN})
    list(APPEND parts "${s}.*" "*/${s}.*" "${s}/*")
  endforeach()
  list(JOIN parts ":" filter)
  set(${OUT} "${filter}" PARENT_SCOPE)
endfunction()

function(tavex_area AREA)
  cmake_parse_arguments(A "SANITIZE;OPTIMIZE" "SHARDS" "DEPENDS;TEST_DEPENDS;FAMILIES" ${ARGN})
  get_filename_component(top ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  string(REPLACE "/" "_" id "${AREA}")
  set(lib tavex_${top}_${id})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${AREA})

  tavex_glob(GLOB sources ${dir}/*.cpp ${dir}/*.h)
  # An area whose files are grouped in folders by object family, not areas of their own.
  foreach(family IN LISTS A_FAMILIES)
    tavex_glob(GLOB more ${dir}/${family}/*.cpp ${dir}/${family}/*.h)
    list(APPEND sources ${more})
  endforeach()
  set(tests ${sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${lib} STATIC ${sources})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC Qt6::Core ${A_DEPENDS})
    tavex_speed(${lib})
    if(A_SANITIZE)
      target_compile_options(${lib} PRIVATE "${TAVEX_CHECK_SANITIZE}")
      target_link_options(${lib} INTERFACE "${TAVEX_CHECK_SANITIZE_LINK}")
      set_property(TARGET ${lib} PROPERTY TAVEX_SANITIZED ON)
    endif()
    if(A_OPTIMIZE)
      target_compile_options(${lib} PRIVATE "$<$<CONFIG:Check>:-O1>")
    endif()
  else()
    # An area of headers only (or not written yet). Its headers are not
    # listed: an interface library with sources becomes a build step with
    # nothing to make, which ninja takes as never done, so every target
    # linking it would have a step to explain on each build.
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE Qt6::Core ${A_DEPENDS})
  endif()

  set_property(GLOBAL APPEND PROPERTY TAVEX_LIBS_${top} ${lib})
  set_property(GLOBAL APPEND PROPERTY TAVEX_TESTS_${top} ${tests})
  set_property(GLOBAL APPEND PROPERTY TAVEX_TEST_DEPENDS_${top} ${A_TEST_DEPENDS})
  if(tests)
    tavex_test_suites(suites ${tests})
    set_property(GLOBAL APPEND PROPERTY TAVEX_AREAS_${top} ${id})
    set_property(GLOBAL PROPERTY TAVEX_SUITES_${top}_${id} ${suites})
    set_property(GLOBAL PROPERTY TAVEX_SHARDS_${top}_${id} "${A_SHARDS}")
  endif()

  if(TAVEX_AREA_TESTS AND tests)
    tavex_test_executable(${lib}_tests "${tests}" ${lib} ${A_TEST_DEPENDS})
  endif()
endfunction()

function(tavex_test_executable NAME SOURCES)
  add_executable(${NAME} ${SOURCES})
  target_link_libraries(${NAME} PRIVATE ${ARGN} tavex_testing GTest::gmock GTest::gtest)
  tavex_speed(${NAME})
  add_test(NAME ${NAME} COMMAND ${NAME} --gtest_brief=1)
  tavex_test_environment(${NAME})
endfunction()

# An executable that loads a module built from SANITIZE areas (the plug-in)
# needs the sanitizers' runtime first in its process.
function(tavex_sanitizer_runtime TARGET)
  target_link_options(${TARGET} PRIVATE "${TAVEX_CHECK_SANITIZE_LINK}")
endfunction()

# The sanitizers' settings for a CTest entry: a sanitizer report fails the
# test, with a stack to read. The leak checker's thread tracer has a known
# fault: it can crash reading the dynamic thread-local blocks of a thread
# that is ending as the process exits (Qt's and the office bridge's threads
# do); not following __tls_get_addr avoids that crash.
set(TAVEX_ASAN_OPTIONS "detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0")
function(tavex_test_environment)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=${TAVEX_ASAN_OPTIONS}"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

function(tavex_top_tests)
  get_filename_component(top ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(libs GLOBAL PROPERTY TAVEX_LIBS_${top})
  get_property(tests GLOBAL PROPERTY TAVEX_TESTS_${top})
  get_property(test_depends GLOBAL PROPERTY TAVEX_TEST_DEPENDS_${top})
  get_property(areas GLOBAL PROPERTY TAVEX_AREAS_${top})
  if(NOT tests)
    return()
  endif()
  add_executable(${top}_tests ${tests})
  target_link_libraries(${top}_tests PRIVATE ${libs} ${test_depends} tavex_testing GTest::gmock GTest::gtest)
  tavex_speed(${top}_tests)
  # One CTest entry per area; a suite that two areas share runs with the first.
  set(taken)
  foreach(area ${areas})
    get_property(suites GLOBAL PROPERTY TAVEX_SUITES_${top}_${area})
    list(REMOVE_ITEM suites ${taken})
    if(suites)
      list(APPEND taken ${suites})
      tavex_suite_filter(filter ${suites})
      get_property(shards GLOBAL PROPERTY TAVEX_SHARDS_${top}_${area})
      if(shards GREATER 1)
        math(EXPR last "${shards} - 1")
        foreach(i RANGE ${last})
          math(EXPR n "${i} + 1")
          add_test(NAME ${top}.${area}.${n} COMMAND ${top}_tests --gtest_brief=1 "--gtest_filter=${filter}")
          set_property(TEST ${top}.${area}.${n} PROPERTY ENVIRONMENT
            "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${i}")
          tavex_test_environment(${top}.${area}.${n})
        endforeach()
      else()
        add_test(NAME ${top}.${area} COMMAND ${top}_tests --gtest_brief=1 "--gtest_filter=${filter}")
        tavex_test_environment(${top}.${area})
      endif()
    endif()
  endforeach()
  # Whatever no area's filter selects (a suite the scan missed) still runs.
  tavex_suite_filter(filter ${taken})
  add_test(NAME ${top}.other COMMAND ${top}_tests --gtest_brief=1 "--gtest_filter=-${filter}")
  tavex_test_environment(${top}.other)
endfunction()

# tavex_tsan_tests(<name> SOURCES <sources>... LIBRARIES <libraries>...)
#   A test executable run under ThreadSanitizer. ThreadSanitizer cannot share
#   a process with AddressSanitizer, and which of the project's libraries are
#   built with it changes (SANITIZE areas, and every library a fuzz target
#   runs in the Check build): so none of the project's libraries is linked.
#   At the end of the calling folder, every project library the given
#   libraries bring, however deep, has its sources compiled with
#   ThreadSanitizer into an object library of its own (<library>_tsan,
#   batched as the library is, made once for every such test), whose objects
#   the executable links, with only the libraries from outside the project.
#   A project library linked to those later, from a later folder, fails the
#   configuration, naming it.
function(tavex_tsan_tests NAME)
  cmake_parse_arguments(A "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${NAME} ${A_SOURCES})
  target_compile_options(${NAME} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(${NAME} PRIVATE -fsanitize=thread)
  set_property(TARGET ${NAME} PROPERTY TAVEX_TSAN_LIBRARIES ${A_LIBRARIES})
  tavex_speed(${NAME})
  # At the end of the calling folder, where the outside libraries its
  # libraries link (found there or above) are known. A deferred call's
  # arguments are read when it runs, hence the name written into it now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tavex_tsan_compile_in [[${NAME}]])")
  # A project library linked to one of them later, from another folder,
  # would bring its sanitizers into the link: the configuration fails then.
  get_property(names GLOBAL PROPERTY TAVEX_TSAN_TESTS)
  if(NOT names)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavex_tsan_verify)
  endif()
  set_property(GLOBAL APPEND PROPERTY TAVEX_TSAN_TESTS ${NAME})
endfunction()

# The project's libraries a link list brings, however deep (static and
# object libraries: those with code), and what it links from outside the
# project. Interface libraries of the project are followed, not returned.
function(tavex_link_closure OUT_PROJECT OUT_OUTSIDE)
  set(queue ${ARGN})
  set(seen)
  set(project)
  set(outside)
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    # Qt links a resource's object library both by name and by its objects:
    # the name is followed, the objects are that library's.
    if(item STREQUAL "" OR item IN_LIST seen OR item MATCHES "\\$<TARGET_OBJECTS:")
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      list(APPEND outside ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      list(APPEND outside ${item})
      continue()
    endif()
    get_target_property(alias ${item} ALIASED_TARGET)
    if(alias)
      list(APPEND queue ${alias})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      get_target_property(own ${item} LINK_LIBRARIES)
      if(own)
        list(APPEND queue ${own})
      endif()
      list(APPEND project ${item})
    elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND outside ${item})
    endif()
  endwhile()
  set(${OUT_PROJECT} ${project} PARENT_SCOPE)
  set(${OUT_OUTSIDE} ${outside} PARENT_SCOPE)
endfunction()

function(tavex_tsan_compile_in NAME)
  get_target_property(libs ${NAME} TAVEX_TSAN_LIBRARIES)
  tavex_link_closure(project outside ${libs})
  foreach(lib ${project})
    tavex_tsan_copy(${lib})
    target_link_libraries(${NAME} PRIVATE ${lib}_tsan)
  endforeach()
  target_link_libraries(${NAME} PRIVATE ${outside})
  set_property(TARGET ${NAME} PROPERTY TAVEX_TSAN_COMPILED_IN ${project})
endfunction()

# LIB's sources compiled with ThreadSanitizer, once for every test that
# needs them: the object library LIB_tsan, batched as LIB is.
function(tavex_tsan_copy LIB)
  if(TARGET ${LIB}_tsan)
    return()
  endif()
  get_target_property(dir ${LIB} SOURCE_DIR)
  get_target_property(sources ${LIB} SOURCES)
  set(files)
  foreach(src ${sources})
    if(src MATCHES "^\\$<")
      message(FATAL_ERROR "${LIB} has a generated source list (${src}), which cannot be compiled for ThreadSanitizer")
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    list(APPEND files ${src})
  endforeach()
  add_library(${LIB}_tsan OBJECT ${files})
  tavex_speed(${LIB}_tsan)
  target_compile_options(${LIB}_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
  # The library's own definitions (paths of the scripts and data its tests
  # read) and folders, those it gives what links it, and the headers of
  # what it links from outside.
  foreach(property COMPILE_DEFINITIONS INCLUDE_DIRECTORIES
                   INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(values ${LIB} ${property})
    if(values)
      set_property(TARGET ${LIB}_tsan APPEND PROPERTY ${property} ${values})
    endif()
  endforeach()
  tavex_link_closure(project outside ${LIB})
  target_link_libraries(${LIB}_tsan PRIVATE ${outside})
endfunction()

function(tavex_tsan_verify)
  get_property(names GLOBAL PROPERTY TAVEX_TSAN_TESTS)
  foreach(name ${names})
    get_target_property(libs ${name} TAVEX_TSAN_LIBRARIES)
    get_target_property(compiled ${name} TAVEX_TSAN_COMPILED_IN)
    tavex_link_closure(project outside ${libs})
    if(compiled)
      list(REMOVE_ITEM project ${compiled})
    endif()
    if(project)
      message(FATAL_ERROR "${name} runs under ThreadSanitizer and compiles in the project's libraries its own folder knew of; these were linked to them later, from another folder: ${project}")
    endif()
  endforeach()
endfunction()
