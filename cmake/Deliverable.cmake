# kyx_add_library(<name>
#     HEADERS <public headers...>    the library's C headers: the one list of its exports
#     EXPORTS <patterns...>          symbol globs the linker version script makes global
#     [CXX_EXPORTS <patterns...>]    demangled C++ name globs, in an extern "C++" block
#     SOURCES <sources...>
#     [INCLUDES <dirs...>]           include directories besides include/ and src/
#     [LINK <libraries...>])
#
# Builds <name>_objects, an object library that the unit tests link to reach the
# C++ cores, and the shared library lib<name>.so from it (no "lib" is added when
# <name> already starts with it). Every symbol is hidden unless the sources mark it
# for export and it matches one of the EXPORTS patterns. A CTest case
# "<name>.exports" checks that the library exports exactly what HEADERS declare.
function(kyx_add_library name)
  cmake_parse_arguments(ARG "" "" "HEADERS;EXPORTS;CXX_EXPORTS;SOURCES;INCLUDES;LINK" ${ARGN})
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
  target_link_libraries(${name} PRIVATE ${objects} kyx_project_options)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  string(REGEX REPLACE "^lib" "" output ${name})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output} LINK_DEPENDS ${map})

  if(KYX_BUILD_TESTS)
    list(TRANSFORM ARG_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
    add_test(NAME ${name}.exports COMMAND kyx_export_check $<TARGET_FILE:${name}> ${headers})
  endif()
endfunction()
