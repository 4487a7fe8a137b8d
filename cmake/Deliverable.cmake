# kyx_add_library(<name>
#     HEADERS <public headers...>    the library's C headers: the one list of its exports
#     EXPORTS <patterns...>          symbol globs the linker version script makes global
#     [CXX_EXPORTS <patterns...>]    demangled C++ name globs, in an extern "C++" block
#     SOURCES <sources...>
#     [CXX_HEADERS <headers...>]     those of HEADERS that only C++ reads (the C++ exports)
#     [INCLUDES <dirs...>]           include directories besides include/ and src/
#     [LINK <libraries...>]
#     [DATA <files...>]              files the library loads from its own folder
#     [LOADS <targets...>]           libraries it loads by file name from its own folder
#     [CONTRACT_LEVELS <header>=<level>...]  installed headers whose contract check is
#                                    limited for now (cmake/ExportContractCheck.cmake)
#     [CONTRACTS_PENDING <functions...>]     exports whose contract lines are not yet
#                                    required (another change writes them)
#     [SEPARATE_HEADERS])            its headers declare entry points that other
#                                    libraries declare with other signatures
#
# Builds <name>_objects, an object library that the unit tests link to reach the
# C++ cores, and the shared library lib<name>.so from it (no "lib" is added when
# <name> already starts with it). Every symbol is hidden unless the sources mark it
# for export and it matches one of the EXPORTS patterns. A CTest case
# "<name>.exports" checks that the library exports exactly what HEADERS declare.
#
# Nothing compiled into the library runs at exit or unload: it is linked with
# --wrap=__cxa_atexit, --wrap=atexit and the exit keeper (platform/src/exit_keeper.cpp),
# which drops every registration of an exit handler or static's destructor.
#
# A deliverable's library (one whose folder has include/; the test probes have none)
# is installed as an engine plug-in ships, in a folder shared with the others. Its
# install component <stem> (the file name without "lib" and ".so") holds lib/ with the
# library with its DATA and the libraries it LOADS beside it, and include/<stem>/ with its
# public headers and the shared record headers they include (found in INCLUDES and the
# interface libraries of LINK). A library it loads keeps its own component too, the
# only one with its headers. "<name>.install" installs the component alone, checks
# that its files are all in lib/, and compiles each installed header by itself, then
# all of them together, the C ones as C11 and as C++20, CXX_HEADERS as C++20, each with
# -pedantic-errors. Unless SEPARATE_HEADERS, the headers also join those that
# kyx_add_headers_together_check compiles with every other library's.
# "<name>.contracts" installs the component alone and checks that each export of every
# installed header has its one-line contract, naming its thread rule in the words the
# library's headers define (cmake/ExportContractCheck.cmake, limited by CONTRACT_LEVELS
# and CONTRACTS_PENDING).
function(kyx_add_library name)
  cmake_parse_arguments(ARG "SEPARATE_HEADERS" ""
    "HEADERS;CXX_HEADERS;EXPORTS;CXX_EXPORTS;SOURCES;INCLUDES;LINK;DATA;LOADS;CONTRACT_LEVELS;CONTRACTS_PENDING" ${ARGN})
  if(NOT ARG_HEADERS OR NOT ARG_EXPORTS OR NOT ARG_SOURCES)
    message(FATAL_ERROR "kyx_add_library(${name}) needs HEADERS, EXPORTS and SOURCES")
  endif()

  set(objects ${name}_objects)
  add_library(${objects} OBJECT ${ARG_SOURCES})
  foreach(dir include src)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      target_include_directories(${objects} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    endif()
  endforeach()
  if(ARG_INCLUDES)
    target_include_directories(${objects} PUBLIC ${ARG_INCLUDES})
  endif()
  target_link_libraries(${objects} PUBLIC ${ARG_LINK} PRIVATE kyx_project_options)

  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  list(JOIN ARG_EXPORTS ";\n    " globals)
  if(ARG_CXX_EXPORTS)
    list(JOIN ARG_CXX_EXPORTS ";\n      " cxx_globals)
    string(APPEND globals ";\n    extern \"C++\" {\n      ${cxx_globals};\n    }")
  endif()
  file(CONFIGURE OUTPUT ${map} CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")

  add_library(${name} SHARED)
  target_link_libraries(${name} PRIVATE ${objects} kyx_exit_keeper kyx_project_options)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined -Wl,--wrap=__cxa_atexit -Wl,--wrap=atexit)
  string(REGEX REPLACE "^lib" "" output ${name})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} LINK_DEPENDS ${map})

  list(TRANSFORM ARG_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  if(KYX_BUILD_TESTS)
    add_test(NAME ${name}.exports COMMAND kyx_export_check $<TARGET_FILE:${name}> ${headers})
  endif()
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    return()
  endif()
  kyx_install_library(${name} ${output} "${headers}" "${ARG_INCLUDES}" "${ARG_LINK}" "${ARG_DATA}")
  # A loaded library may be declared later in the tree: its rule waits for the end of
  # the top-level folder, where every target exists (EVAL puts the names in now: a
  # deferred call reads its variables when it runs).
  foreach(loaded IN LISTS ARG_LOADS)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\"
      CALL install TARGETS ${loaded} LIBRARY DESTINATION lib COMPONENT ${output})")
  endforeach()
  if(KYX_BUILD_TESTS)
    list(TRANSFORM ARG_CXX_HEADERS REPLACE "^include/" "" OUTPUT_VARIABLE cxx_headers)
    if(NOT ARG_SEPARATE_HEADERS)
      set_property(GLOBAL APPEND PROPERTY KYX_HEADER_SET_COMPONENTS ${output})
      foreach(header IN LISTS cxx_headers)
        set_property(GLOBAL APPEND PROPERTY KYX_HEADER_SET_CXX_HEADERS ${output}/${header})
      endforeach()
    endif()
    list(JOIN cxx_headers "|" cxx_headers)
    set(data_names "")
    foreach(file IN LISTS ARG_DATA)
      cmake_path(GET file FILENAME file_name)
      list(APPEND data_names ${file_name})
    endforeach()
    foreach(loaded IN LISTS ARG_LOADS)
      list(APPEND data_names $<TARGET_FILE_NAME:${loaded}>)
    endforeach()
    list(JOIN data_names "|" data_names)
    add_test(NAME ${name}.install COMMAND ${CMAKE_COMMAND}
      -D BUILD_DIR=${PROJECT_BINARY_DIR} -D COMPONENT=${output}
      -D PREFIX=${PROJECT_BINARY_DIR}/install_check/${output}
      -D LIBRARY=$<TARGET_FILE_NAME:${name}> "-DDATA=${data_names}" "-DCXX_HEADERS=${cxx_headers}"
      -D C_COMPILER=${CMAKE_C_COMPILER} -D CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -P ${PROJECT_SOURCE_DIR}/cmake/InstalledHeaderCheck.cmake)
    list(JOIN ARG_CONTRACT_LEVELS "|" levels)
    list(JOIN ARG_CONTRACTS_PENDING "|" pending)
    add_test(NAME ${name}.contracts COMMAND ${CMAKE_COMMAND}
      -D BUILD_DIR=${PROJECT_BINARY_DIR} -D COMPONENT=${output}
      -D PREFIX=${PROJECT_BINARY_DIR}/install_check/${output}_contracts "-DLEVELS=${levels}" "-DPENDING=${pending}"
      -P ${PROJECT_SOURCE_DIR}/cmake/ExportContractCheck.cmake)
  endif()
endfunction()

# "installed_headers.together": installs the components of every library added so far
# but those with SEPARATE_HEADERS into one folder and compiles all their headers in one
# translation unit (cmake/InstalledHeadersTogetherCheck.cmake).
function(kyx_add_headers_together_check)
  get_property(components GLOBAL PROPERTY KYX_HEADER_SET_COMPONENTS)
  if(NOT KYX_BUILD_TESTS OR NOT components)
    return()
  endif()
  get_property(cxx_headers GLOBAL PROPERTY KYX_HEADER_SET_CXX_HEADERS)
  list(JOIN components "|" components)
  list(JOIN cxx_headers "|" cxx_headers)
  add_test(NAME installed_headers.together COMMAND ${CMAKE_COMMAND}
    -D BUILD_DIR=${PROJECT_BINARY_DIR} "-DCOMPONENTS=${components}"
    -D PREFIX=${PROJECT_BINARY_DIR}/install_check/headers_together "-DCXX_HEADERS=${cxx_headers}"
    -D C_COMPILER=${CMAKE_C_COMPILER} -D CXX_COMPILER=${CMAKE_CXX_COMPILER}
    -P ${PROJECT_SOURCE_DIR}/cmake/InstalledHeadersTogetherCheck.cmake)
endfunction()

# The install rules of one library (see kyx_add_library).
function(kyx_install_library name component headers includes links data)
  install(TARGETS ${name} LIBRARY DESTINATION lib COMPONENT ${component})
  kyx_package_library(${component}) # its package files (Packaging.cmake)
  if(data)
    install(FILES ${data} DESTINATION lib COMPONENT ${component})
  endif()
  set(search ${includes})
  foreach(link IN LISTS links)
    if(NOT TARGET ${link})
      continue()
    endif()
    get_target_property(type ${link} TYPE)
    get_target_property(imported ${link} IMPORTED)
    get_target_property(folders ${link} INTERFACE_INCLUDE_DIRECTORIES)
    if(type STREQUAL "INTERFACE_LIBRARY" AND NOT imported AND folders)
      list(APPEND search ${folders})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES search)
  install(CODE "include(${PROJECT_SOURCE_DIR}/cmake/PublicHeaders.cmake)
kyx_install_public_headers(DESTINATION \"\${CMAKE_INSTALL_PREFIX}/include/${component}\"
  ROOT \"${CMAKE_CURRENT_SOURCE_DIR}/include\" HEADERS \"${headers}\" SEARCH \"${search}\")"
    COMPONENT ${component})
endfunction()
