# cmake -D BUILD_DIR=<build> -D COMPONENT=<stem> -D PREFIX=<folder, emptied first>
#       -D LIBRARY=<file name> [-D DATA=<file|...>] [-D CXX_HEADERS=<header|...>]
#       -D C_COMPILER=<cc> -D CXX_COMPILER=<c++> -P InstalledHeaderCheck.cmake
# Installs one library's component alone into PREFIX, checks that the library and the
# files it loads (DATA) sit in lib/, and compiles the installed headers with nothing but
# the component's include folder on the include path: each by itself, then all of them
# in one translation unit, in both orders. C headers compile as C11 and C++20, the
# CXX_HEADERS (paths under the include folder) as C++20 only, each held to its standard
# (-pedantic-errors); in a C file each C++ header stops with its #error "this header is
# C++".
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

# Each header alone, included twice, so a missing include guard shows too; then all of
# them in one translation unit, in both orders.
set(compilers C_COMPILER ${C_COMPILER} CXX_COMPILER ${CXX_COMPILER})
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} stem)
  kyx_check_header_unit(failures "${header} does not compile alone" ${sources}/${stem} ${compilers}
                        INCLUDE_DIRS ${include_dir} HEADERS ${header} ${header} CXX_HEADERS ${cxx_headers})
endforeach()
# A C++ header included in a C file stops at once and says why.
foreach(header IN LISTS cxx_headers)
  string(MAKE_C_IDENTIFIER ${header} stem)
  kyx_compile_header_unit(errors ${C_COMPILER} c ${sources}/${stem}_in_c.inc
                          INCLUDE_DIRS ${include_dir} HEADERS ${header})
  if(NOT errors MATCHES "error: #error \"this header is C\\+\\+\"")
    list(APPEND failures "${header} in a C file does not stop with \"this header is C++\":\n${errors}")
  endif()
endforeach()
set(sorted ${headers})
list(SORT sorted)
set(reversed ${sorted})
list(REVERSE reversed)
foreach(order IN ITEMS sorted reversed)
  kyx_check_header_unit(failures "the headers, ${order}, do not compile together"
                        ${sources}/together_${order} ${compilers}
                        INCLUDE_DIRS ${include_dir} HEADERS ${${order}} CXX_HEADERS ${cxx_headers})
endforeach()

list(LENGTH headers count)
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "${COMPONENT}: ${LIBRARY} ${data} installed; ${count} headers compile alone and together")
