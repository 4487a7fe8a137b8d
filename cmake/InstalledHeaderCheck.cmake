# cmake -D BUILD_DIR=<build> -D COMPONENT=<stem> -D PREFIX=<folder, emptied first>
#       -D LIBRARY=<file name> [-D DATA=<file|...>] [-D CXX_HEADERS=<header|...>]
#       -D C_COMPILER=<cc> -D CXX_COMPILER=<c++> -P InstalledHeaderCheck.cmake
# Installs one library's component alone into PREFIX, checks that the library and the
# files it loads (DATA) sit in lib/, and compiles each installed header by itself with nothing but the
# component's include folder on the include path: C headers as C11 and C++20, the
# CXX_HEADERS (paths under the include folder) as C++20 only. Each header is included
# twice, so a missing include guard shows too (the typedef after it keeps a header of
# macros alone from leaving an empty translation unit).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstallTestHelpers.cmake)
kyx_require_variables(InstalledHeaderCheck.cmake BUILD_DIR COMPONENT PREFIX LIBRARY C_COMPILER CXX_COMPILER)
string(REPLACE "|" ";" data "${DATA}")
string(REPLACE "|" ";" cxx_headers "${CXX_HEADERS}")
kyx_install_components(${BUILD_DIR} ${PREFIX} ${COMPONENT})

set(failures "")
foreach(file IN ITEMS ${LIBRARY} ${data})
  if(NOT EXISTS ${PREFIX}/lib/${file})
    list(APPEND failures "lib/${file} is not installed")
  endif()
endforeach()

set(include_dir ${PREFIX}/include/${COMPONENT})
file(GLOB_RECURSE headers RELATIVE ${include_dir} ${include_dir}/*.h)
if(NOT headers)
  list(APPEND failures "no header is installed under include/${COMPONENT}")
endif()
foreach(header IN LISTS cxx_headers)
  if(NOT header IN_LIST headers)
    list(APPEND failures "the C++ header ${header} is not installed")
  endif()
endforeach()

set(sources ${PREFIX}/header_check)
file(MAKE_DIRECTORY ${sources})

# Compiles source as language with the include folder alone; a failure joins failures.
# C is held to the standard; C++ accepts what every C++ compiler takes from C headers
# (a flexible array member ends a record).
function(compile_alone header compiler language standard source)
  set(strict "")
  if(language STREQUAL "c")
    set(strict -pedantic-errors)
  endif()
  execute_process(
    COMMAND ${compiler} -x ${language} -std=${standard} -Wall -Wextra -Werror ${strict} -fsyntax-only
            -I ${include_dir} ${source}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE errors)
  if(NOT result EQUAL 0)
    set(failures ${failures} "${header} does not compile alone as ${standard}:\n${errors}" PARENT_SCOPE)
  endif()
endfunction()

foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} stem)
  set(source ${sources}/${stem}.inc)
  file(WRITE ${source} "#include \"${header}\"\n#include \"${header}\"\ntypedef int header_check_unit;\n")
  if(NOT header IN_LIST cxx_headers)
    compile_alone(${header} ${C_COMPILER} c c11 ${source})
  endif()
  compile_alone(${header} ${CXX_COMPILER} c++ c++20 ${source})
endforeach()

list(LENGTH headers count)
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${COMPONENT}: ${LIBRARY} ${data} installed; ${count} headers compile alone")
