# LibreOffice for the spreadsheet connector (Debian: libreoffice-calc or
# libreoffice-calc-nogui, and libreoffice-dev for the UNO headers).
#
#   TAVEX_LIBREOFFICE          ON when the office and its SDK are there
#   TAVEX_OFFICE_PROGRAM_DIR   the office's program folder (soffice.bin, the UNO libraries)
#   tavex_uno_headers          target making the C++ headers of the UNO types (cppumaker)
#   TavexUno::sdk              include folders, definitions and libraries of a UNO client
#
#   tavex_office_templates(<target> <output folder> <source files>...)
#     Converts flat OpenDocument spreadsheets (.fods) to Excel 97 workbooks
#     (.xls, the name up to its last dot kept: "годовой по измерит. трансформаторам")
#     in the output folder, with the office itself,
#     at build time. One office run for all files of the call, with its own
#     profile in the build folder.

set(TAVEX_OFFICE_PROGRAM_DIR "/usr/lib/libreoffice/program" CACHE PATH "LibreOffice's program folder")
set(TAVEX_OFFICE_SDK_DIR "/usr/lib/libreoffice/sdk" CACHE PATH "LibreOffice's SDK folder")

find_program(TAVEX_CPPUMAKER cppumaker PATHS ${TAVEX_OFFICE_SDK_DIR}/bin NO_DEFAULT_PATH)
find_path(TAVEX_UNO_INCLUDE_DIR cppuhelper/bootstrap.hxx PATHS /usr/include/libreoffice ${TAVEX_OFFICE_SDK_DIR}/include)
set(_types ${TAVEX_OFFICE_PROGRAM_DIR}/types.rdb)
set(_offapi ${TAVEX_OFFICE_PROGRAM_DIR}/types/offapi.rdb)

if(TAVEX_CPPUMAKER AND TAVEX_UNO_INCLUDE_DIR AND EXISTS ${_types} AND EXISTS ${_offapi}
   AND EXISTS ${TAVEX_OFFICE_PROGRAM_DIR}/soffice.bin)
  set(TAVEX_LIBREOFFICE ON)
else()
  set(TAVEX_LIBREOFFICE OFF)
  message(STATUS "LibreOffice or its SDK not found: the spreadsheet connector builds without its UNO module "
                 "(Debian packages libreoffice-calc and libreoffice-dev)")
endif()

if(TAVEX_LIBREOFFICE)
  set(TAVEX_UNO_HEADER_DIR ${CMAKE_BINARY_DIR}/uno-headers)
  # All types: cppumaker takes well under a second for them.
  add_custom_command(OUTPUT ${TAVEX_UNO_HEADER_DIR}/stamp
    COMMAND ${TAVEX_CPPUMAKER} -Gc -O${TAVEX_UNO_HEADER_DIR} ${_types} ${_offapi}
    COMMAND ${CMAKE_COMMAND} -E touch ${TAVEX_UNO_HEADER_DIR}/stamp
    DEPENDS ${_types} ${_offapi}
    COMMENT "Making the C++ headers of the UNO types")
  add_custom_target(tavex_uno_headers DEPENDS ${TAVEX_UNO_HEADER_DIR}/stamp)

  add_library(tavex_uno_sdk INTERFACE)
  add_library(TavexUno::sdk ALIAS tavex_uno_sdk)
  target_include_directories(tavex_uno_sdk SYSTEM INTERFACE ${TAVEX_UNO_INCLUDE_DIR} ${TAVEX_UNO_HEADER_DIR})
  target_compile_definitions(tavex_uno_sdk INTERFACE LINUX UNX GCC CPPU_ENV=gcc3
    TAVEX_OFFICE_PROGRAM_DIR="${TAVEX_OFFICE_PROGRAM_DIR}")
  target_link_directories(tavex_uno_sdk INTERFACE ${TAVEX_OFFICE_SDK_DIR}/lib)
  target_link_libraries(tavex_uno_sdk INTERFACE uno_cppuhelpergcc3 uno_cppu uno_sal)
  target_link_options(tavex_uno_sdk INTERFACE "LINKER:-rpath,${TAVEX_OFFICE_PROGRAM_DIR}")
  add_dependencies(tavex_uno_sdk tavex_uno_headers)
endif()

function(tavex_office_templates TARGET OUTDIR)
  set(sources ${ARGN})
  if(NOT TAVEX_LIBREOFFICE OR NOT sources)
    add_custom_target(${TARGET})
    return()
  endif()
  set(outputs)
  foreach(src ${sources})
    # NAME_WLE, not NAME_WE: a name with a dot before its extension would
    # declare an output the office never makes, and every build would run it again.
    get_filename_component(base ${src} NAME_WLE)
    list(APPEND outputs ${OUTDIR}/${base}.xls)
  endforeach()
  set(profile ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}-office-profile)
  add_custom_command(OUTPUT ${outputs}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/office-convert ${TAVEX_OFFICE_PROGRAM_DIR}/soffice.bin ${profile}
            "xls:MS Excel 97" ${OUTDIR} ${sources}
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/scripts/office-convert
    COMMENT "Converting spreadsheet templates for ${TARGET}"
    VERBATIM)
  add_custom_target(${TARGET} ALL DEPENDS ${outputs})
endfunction()
