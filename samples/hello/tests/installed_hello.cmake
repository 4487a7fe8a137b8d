# cmake -D BUILD_DIR=<build> -D PREFIX=<folder, emptied first> -D SOURCE_DIR=<samples/hello>
#       -D C_COMPILER=<cc> -D PKG_CONFIG=<pkg-config> -D READELF=<readelf> -D GENERATOR=<cmake generator>
#       [-D FLAGS=<flag|...>] -P installed_hello.cmake
# Installs the three libraries the hello programs use into PREFIX and builds each program
# from there three ways: with the plain command line a host types (include folder, -L, -l,
# rpath), with the flags of its pkg-config file, and through the CMake package. Runs every
# build with LD_LIBRARY_PATH unset and checks its exit status and its report. A fourth
# program, linked with the runtime alone, starts the body library through the runtime,
# which must find it beside itself. FLAGS (a sanitizer build's) go on every compile line.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/InstallTestHelpers.cmake)
kyx_require_variables(installed_hello.cmake BUILD_DIR PREFIX SOURCE_DIR C_COMPILER PKG_CONFIG READELF GENERATOR)
kyx_install_components(${BUILD_DIR} ${PREFIX} kyxavatar2 kyxbody QuenbyXRAudioUnity)
string(REPLACE "|" ";" build_flags "${FLAGS}")
list(JOIN build_flags " " build_flags_text)

# Per program: its source, the library it links (and other link flags), and the line of
# its report.
set(hello_avatar2_source ${SOURCE_DIR}/hello_avatar2.c)
set(hello_avatar2_library kyxavatar2)
# The avatar program prints the largest change of an element and fails below 0.01.
set(hello_avatar2_report
    "(^|\n)[1-9][0-9]* skinning matrices, finite over one second of \"wave\"; the largest change of an element: [0-9.]+\n")
set(hello_body_source ${SOURCE_DIR}/hello_body.c)
set(hello_body_library kyxbody)
set(hello_body_report "(^|\n)pose: head at \\([-0-9.]+, 1\\.[5-7][0-9], [-0-9.]+\\), wrists at ")
set(hello_audio_source ${SOURCE_DIR}/hello_audio.c)
set(hello_audio_library QuenbyXRAudioUnity -lm)
set(hello_audio_report "(^|\n)block of 256 frames: left ear -?[0-9.]+ dB, right ear -?[0-9.]+ dB\n")
set(hello_room_source ${SOURCE_DIR}/hello_room.c)
set(hello_room_library QuenbyXRAudioUnity -lm)
set(hello_room_report "(^|\n)free field: direct -?[0-9.]+ dB, tail -?[0-9.]+ dB\nbehind a wall: direct -?[0-9.]+ dB\nroom: direct -?[0-9.]+ dB, tail -?[0-9.]+ dB\n")
# The tracked avatar and the talking face check what they print and fail otherwise.
set(hello_tracked_avatar_source ${SOURCE_DIR}/hello_tracked_avatar.c)
set(hello_tracked_avatar_library kyxavatar2)
set(hello_tracked_avatar_report "(^|\n)the headset moved 0\\.60 m to the right, the head joint -?[0-9.]+ m \\(height ")
set(hello_talking_face_source ${SOURCE_DIR}/hello_talking_face.c)
set(hello_talking_face_library kyxavatar2 -lm)
set(hello_talking_face_report "(^|\n)jaw drop while speaking [0-9.]+ to [0-9.]+, in silence [0-9.]+ to [0-9.]+\n")
set(body_beside_runtime_source ${CMAKE_CURRENT_LIST_DIR}/body_beside_runtime.c)
set(body_beside_runtime_library kyxavatar2)
set(body_beside_runtime_report "(^|\n)kyxBody_Initialize: 0\n")
# A sanitizer's dlopen interceptor makes itself the caller of the runtime's load by name,
# so the loader does not search the runtime's RUNPATH: there the folder is named in
# LD_LIBRARY_PATH.
if(FLAGS MATCHES "-fsanitize=")
  set(body_beside_runtime_environment LD_LIBRARY_PATH=${PREFIX}/lib)
  set(hello_tracked_avatar_environment LD_LIBRARY_PATH=${PREFIX}/lib)
  set(hello_talking_face_environment LD_LIBRARY_PATH=${PREFIX}/lib)
endif()

set(failures "")

# Runs the built program without LD_LIBRARY_PATH; a failure or another report joins failures.
function(run_program program file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${${program}_environment} ${file}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "${${program}_report}")
    set(failures ${failures} "${file} answered ${result}:\n${output}${errors}" PARENT_SCOPE)
  endif()
endfunction()

# Compiles with the command; a failure joins failures.
function(compile file)
  execute_process(COMMAND ${ARGN} ${build_flags} -o ${file} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE errors)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    set(failures ${failures} "${command} failed:\n${errors}" PARENT_SCOPE)
  endif()
endfunction()

foreach(program IN ITEMS hello_avatar2 hello_body hello_audio hello_room body_beside_runtime
                        hello_tracked_avatar hello_talking_face)
  set(other_libraries ${${program}_library})
  list(POP_FRONT other_libraries library)

  # cc -std=c11 hello_avatar2.c -I DIR/include/kyxavatar2 -L DIR/lib -lkyxavatar2 -Wl,-rpath,DIR/lib -o hello_avatar2
  set(plain ${PREFIX}/plain/${program})
  file(MAKE_DIRECTORY ${PREFIX}/plain)
  compile(${plain} ${C_COMPILER} -std=c11 ${${program}_source} -I ${PREFIX}/include/${library} -L ${PREFIX}/lib
          -l${library} ${other_libraries} -Wl,-rpath,${PREFIX}/lib)
  run_program(${program} ${plain})

  # cc -std=c11 hello_avatar2.c $(pkg-config --cflags --libs kyxavatar2) -Wl,-rpath,DIR/lib -o hello_avatar2
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig
                  ${PKG_CONFIG} --cflags --libs ${library}
    RESULT_VARIABLE result OUTPUT_VARIABLE package_flags ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    list(APPEND failures "pkg-config ${library} failed: ${errors}")
    continue()
  endif()
  # Each library's pkg-config file names the release.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig
                  ${PKG_CONFIG} --modversion ${library} OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT version STREQUAL "1.0.0")
    list(APPEND failures "pkg-config --modversion ${library} answers \"${version}\", not 1.0.0")
  endif()
  separate_arguments(package_flags UNIX_COMMAND "${package_flags}")
  set(from_pkg_config ${PREFIX}/pkg-config/${program})
  file(MAKE_DIRECTORY ${PREFIX}/pkg-config)
  compile(${from_pkg_config} ${C_COMPILER} -std=c11 ${${program}_source} ${package_flags} ${other_libraries}
          -Wl,-rpath,${PREFIX}/lib)
  run_program(${program} ${from_pkg_config})
endforeach()

# The host's search path must be a RUNPATH, which the runtime's own loads do not see:
# only the runtime's own RUNPATH lets it find the body library.
execute_process(COMMAND ${READELF} -d ${PREFIX}/plain/body_beside_runtime OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "\\(RUNPATH\\)")
  list(APPEND failures "the linker wrote no RUNPATH into body_beside_runtime:\n${dynamic}")
endif()

# The CMake package, as a host's project uses it (samples/hello/CMakeLists.txt).
set(build ${PREFIX}/cmake_build)
kyx_build_against_install(${SOURCE_DIR} ${build} ${PREFIX} ${GENERATOR} ${C_COMPILER} "${build_flags_text}" output)
if(output)
  list(APPEND failures "the hello project does not build through the CMake package:\n${output}")
else()
  foreach(program IN ITEMS hello_avatar2 hello_body hello_audio hello_room hello_tracked_avatar
                          hello_talking_face)
    run_program(${program} ${build}/${program})
  endforeach()
endif()

# The README quotes the avatar program whole: the quote must be the program.
file(READ ${SOURCE_DIR}/hello_avatar2.c program)
file(READ ${SOURCE_DIR}/../../README.md readme)
string(FIND "${readme}" "${program}" quoted)
if(quoted EQUAL -1)
  list(APPEND failures "README.md does not quote ${SOURCE_DIR}/hello_avatar2.c as it stands")
endif()

if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the hello programs build from ${PREFIX} with command lines, pkg-config and the CMake package, and run")
