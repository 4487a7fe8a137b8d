# cmake -D BUILD_DIR=<build> -D PREFIX=<folder, emptied first> -D HOST_DIR=<the host project>
#       -D C_COMPILER=<cc> -D GENERATOR=<cmake generator> [-D FLAGS=<flag|...>]
#       -P body_from_install.cmake
# Installs the avatar runtime's component alone into PREFIX, builds the host project in
# HOST_DIR against it through the CMake package and runs it with LD_LIBRARY_PATH unset:
# the runtime must find the body library it loads in its own folder and track a body.
# FLAGS (a sanitizer build's) go on the host's compile and link lines.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/InstallTestHelpers.cmake)
kyx_require_variables(body_from_install.cmake BUILD_DIR PREFIX HOST_DIR C_COMPILER GENERATOR)
kyx_install_components(${BUILD_DIR} ${PREFIX} kyxavatar2)
string(REPLACE "|" " " flags "${FLAGS}")

set(build ${PREFIX}/host_build)
kyx_build_against_install(${HOST_DIR} ${build} ${PREFIX} ${GENERATOR} ${C_COMPILER} "${flags}" errors)
if(errors)
  message(FATAL_ERROR "the host does not build against the kyxavatar2 component alone:\n${errors}")
endif()

# A sanitizer's dlopen interceptor makes itself the caller of the runtime's load by name,
# so the loader does not search the runtime's RUNPATH: there the folder is named in
# LD_LIBRARY_PATH.
set(environment --unset=LD_LIBRARY_PATH)
if(FLAGS MATCHES "-fsanitize=")
  set(environment LD_LIBRARY_PATH=${PREFIX}/lib)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${build}/body_provider
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "(^|\n)body provider created; tracked pose valid, [1-9][0-9]* joints\n")
  message(FATAL_ERROR "body_provider answered ${result}:\n${output}${errors}")
endif()
message(STATUS "the kyxavatar2 component alone tracks a body: ${output}")
