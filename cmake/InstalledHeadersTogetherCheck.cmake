# cmake -D BUILD_DIR=<build> -D COMPONENTS=<stem|...> -D PREFIX=<folder, emptied first>
#       [-D CXX_HEADERS=<stem/header|...>] -D C_COMPILER=<cc> -D CXX_COMPILER=<c++>
#       -P InstalledHeadersTogetherCheck.cmake
# Installs the libraries' components into one PREFIX and compiles every header they
# install in one translation unit, as a host that uses them all does: with each
# component's include folder on the include path, library by library in the order of
# COMPONENTS and then backwards. C headers compile as C11 and C++20, the CXX_HEADERS
# (component, then the path under its include folder) as C++20 only, each held to its
# standard (-pedantic-errors). A header that several components carry (a shared record)
# is included once.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/InstallTestHelpers.cmake)
kyx_require_variables(InstalledHeadersTogetherCheck.cmake BUILD_DIR COMPONENTS PREFIX C_COMPILER CXX_COMPILER)
string(REPLACE "|" ";" components "${COMPONENTS}")
string(REPLACE "|" ";" component_cxx_headers "${CXX_HEADERS}")
kyx_install_components(${BUILD_DIR} ${PREFIX} ${components})

set(failures "")
set(include_dirs "")
set(headers "")
set(cxx_headers "")
foreach(component IN LISTS components)
  set(include_dir ${PREFIX}/include/${component})
  list(APPEND include_dirs ${include_dir})
  file(GLOB_RECURSE own RELATIVE ${include_dir} ${include_dir}/*.h)
  if(NOT own)
    list(APPEND failures "no header is installed under include/${component}")
  endif()
  list(SORT own)
  list(APPEND headers ${own})
  foreach(entry IN LISTS component_cxx_headers)
    if(entry MATCHES "^${component}/(.+)$")
      list(APPEND cxx_headers ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES headers)

set(sources ${PREFIX}/header_check)
file(MAKE_DIRECTORY ${sources})
set(forwards ${headers})
set(backwards ${headers})
list(REVERSE backwards)
foreach(order IN ITEMS forwards backwards)
  kyx_check_header_unit(failures "the libraries' headers, ${order}, do not compile together"
                        ${sources}/together_${order} C_COMPILER ${C_COMPILER} CXX_COMPILER ${CXX_COMPILER}
                        INCLUDE_DIRS ${include_dirs} HEADERS ${${order}} CXX_HEADERS ${cxx_headers})
endforeach()

list(LENGTH headers count)
list(JOIN components " " names)
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the ${count} headers of ${names} compile together")
