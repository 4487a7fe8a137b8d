# cmake -D BUILD_DIR=<build> -D PREFIX=<folder to use> -D COMPONENTS=<stem|...>
#       -D SOURCE_DIR=<samples/host> -D SOURCES=<file|...> -D LINKS=<item|...>
#       -D BUILT_PATHS=<the host's built_paths.h> -D C_COMPILER=<cc> [-D FLAGS=<flag|...>]
#       [-D WERROR=ON]
#       -P installed_host.cmake
# Installs the libraries the sample host drives into PREFIX, compiles the host's sources
# with only the installed include folders (and the host's own folder) on the include
# path, and runs it against PREFIX/lib, the libraries as installed with their data.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/InstallTestHelpers.cmake)
kyx_require_variables(installed_host.cmake BUILD_DIR PREFIX COMPONENTS SOURCE_DIR SOURCES BUILT_PATHS C_COMPILER)
string(REPLACE "|" ";" components "${COMPONENTS}")
string(REPLACE "|" ";" sources "${SOURCES}")
list(REMOVE_DUPLICATES sources)
string(REPLACE "|" ";" links "${LINKS}")
string(REPLACE "|" ";" flags "${FLAGS}")

kyx_install_components(${BUILD_DIR} ${PREFIX} ${components})
set(includes -I ${SOURCE_DIR} -I ${PREFIX}/host)
foreach(component IN LISTS components)
  list(APPEND includes -I ${PREFIX}/include/${component})
endforeach()

# The host finds its libraries, and writes its pictures, where its built paths say: here
# the install. The programs it starts beside the library folder (the IPC test service,
# the headset plug-in stand-in) belong to no install; they are linked in from the build.
file(READ ${BUILT_PATHS} paths)
string(REGEX REPLACE "#define HOST_LIBRARY_DIR \"[^\"]*\"" "#define HOST_LIBRARY_DIR \"${PREFIX}/lib\"" paths "${paths}")
string(REGEX REPLACE "#define HOST_DEMO_DIR \"[^\"]*\"" "#define HOST_DEMO_DIR \"${PREFIX}/demo\"" paths "${paths}")
file(WRITE ${PREFIX}/host/built_paths.h "${paths}")
set(compiled_sources "")
foreach(source IN LISTS sources)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${SOURCE_DIR})
  list(APPEND compiled_sources ${source})
  file(STRINGS ${source} companions REGEX "HOST_LIBRARY_DIR \"/\\.\\./")
  foreach(line IN LISTS companions)
    string(REGEX REPLACE "^.*HOST_LIBRARY_DIR \"/\\.\\./([^\"]+)\".*$" "\\1" companion "${line}")
    if(EXISTS ${BUILD_DIR}/${companion} AND NOT EXISTS ${PREFIX}/${companion})
      cmake_path(GET companion PARENT_PATH folder)
      file(MAKE_DIRECTORY ${PREFIX}/${folder})
      file(CREATE_LINK ${BUILD_DIR}/${companion} ${PREFIX}/${companion} SYMBOLIC)
    endif()
  endforeach()
endforeach()

set(warnings -Wall -Wextra)
if(WERROR)
  list(APPEND warnings -Werror)
endif()
execute_process(
  COMMAND ${C_COMPILER} -std=gnu11 ${flags} ${warnings} ${includes} ${compiled_sources} -o ${PREFIX}/host/host ${links}
  RESULT_VARIABLE compiled)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "the sample host does not build against the installed headers")
endif()
execute_process(COMMAND ${PREFIX}/host/host RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the sample host built from the install failed (${ran})")
endif()
