# Globbed source folders that reconfigure the build when their list of files
# changes, without a step that runs on every build.
#
# file(GLOB ... CONFIGURE_DEPENDS) makes ninja re-run the globs before every
# build; a dry run (ninja -n) cannot run them, so it never says "no work to
# do". Here the globbed folders themselves are the inputs of one check: a
# file added to or removed from a folder changes the folder's time, ninja
# runs the check (a glob of each folder, well under a second), and the check
# touches the file the build's regeneration depends on only when a glob's
# result differs from the one configured. An edit of a file, or an editor's
# swap file, costs a check and no reconfigure; an unchanged tree costs
# nothing.
#
#   tavex_glob(<GLOB|GLOB_RECURSE> <variable> [RELATIVE <folder>] <globbing expressions>...)
#     As file(<GLOB|GLOB_RECURSE> ...), its result checked by the build.
#     A relative expression is taken from the current source folder.
#
#   tavex_glob_check()
#     Once, at the end of the top CMakeLists.txt: the check of every glob.

include_guard(GLOBAL)
set(TAVEX_GLOB_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GlobCheck.cmake)

function(tavex_glob MODE VAR)
  if(NOT MODE MATCHES "^GLOB(_RECURSE)?$")
    message(FATAL_ERROR "tavex_glob: GLOB or GLOB_RECURSE, not ${MODE}")
  endif()
  set(args)
  set(folders)
  set(next_is_folder OFF)
  foreach(arg IN LISTS ARGN)
    if(next_is_folder)
      list(APPEND args "${arg}")
      set(next_is_folder OFF)
    elseif(arg STREQUAL "RELATIVE")
      list(APPEND args "${arg}")
      set(next_is_folder ON)
    else()
      get_filename_component(expression "${arg}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      get_filename_component(folder "${expression}" DIRECTORY)
      if(folder MATCHES "[*?[]")
        message(FATAL_ERROR "tavex_glob: a wildcard in a folder is not checked: ${arg}")
      endif()
      # A folder not made yet: its first existing parent changes when it is.
      while(NOT IS_DIRECTORY "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
      list(APPEND args "${expression}")
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  file(${MODE} found ${args})
  if(MODE STREQUAL "GLOB_RECURSE")
    # A file added deeper changes only its own folder's time.
    foreach(folder IN LISTS folders)
      file(GLOB_RECURSE below LIST_DIRECTORIES true "${folder}/*")
      foreach(path IN LISTS below)
        if(IS_DIRECTORY "${path}")
          list(APPEND folders "${path}")
        endif()
      endforeach()
    endforeach()
  endif()
  set(${VAR} ${found} PARENT_SCOPE)
  set_property(GLOBAL APPEND PROPERTY TAVEX_GLOB_FOLDERS ${folders})
  set_property(GLOBAL APPEND_STRING PROPERTY TAVEX_GLOB_CALLS
    "tavex_glob_same(${MODE} [==[${args}]==] [==[${found}]==])\n")
endfunction()

function(tavex_glob_check)
  get_property(calls GLOBAL PROPERTY TAVEX_GLOB_CALLS)
  get_property(folders GLOBAL PROPERTY TAVEX_GLOB_FOLDERS)
  if(NOT calls)
    return()
  endif()
  list(REMOVE_DUPLICATES folders)
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/tavex-globs)
  set(expected ${dir}/expected.cmake)
  set(changed ${dir}/changed)
  # Written only when different: the check runs again after a reconfigure
  # that changed a glob, not after every one.
  file(WRITE ${expected}.new "${calls}")
  configure_file(${expected}.new ${expected} COPYONLY)
  # Made before build.ninja, so older than it.
  if(NOT EXISTS ${changed})
    file(TOUCH ${changed})
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changed})
  # The check's stamp is its output; the touched file a byproduct, so ninja
  # (restat) regenerates only when the check touched it.
  add_custom_command(OUTPUT ${dir}/checked
    BYPRODUCTS ${changed}
    COMMAND ${CMAKE_COMMAND} -DEXPECTED=${expected} -DCHANGED=${changed} -P ${TAVEX_GLOB_CHECK_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/checked
    DEPENDS ${folders} ${expected} ${TAVEX_GLOB_CHECK_SCRIPT}
    COMMENT "Checking the globbed folders"
    VERBATIM)
  add_custom_target(tavex_globs DEPENDS ${dir}/checked)
endfunction()
