# cmake -D BUILD_DIR=<build> -D PREFIX=<folder, emptied first> -D SOURCE_DIR=<samples/hello>
#       -D C_COMPILER=<cc> -D PKG_CONFIG=<pkg-config> -D READELF=<readelf> -D GENERATOR=<cmake generator>
#       -D MODEL=<a .glb file> [-D FLAGS=<flag|...>] -P installed_hello.cmake
# Installs the three libraries the hello programs use into PREFIX and builds each program
# from there three ways: with the two command lines README.md gives for it (the plain
# one, with its include folders, -L, -l and rpath, and the one with the flags of the
# pkg-config files), taken from the README as they stand and run by the shell with DIR
# standing for PREFIX, cc for C_COMPILER and pkg-config for PKG_CONFIG; and through the
# CMake package. Every hello_*.c needs both lines in the README, and every such line of
# the README names a program that exists. Runs every build with LD_LIBRARY_PATH unset
# and checks its exit status and its report, the last line of which is its verdict. A
# further program, linked with the runtime alone, starts the body library through the
# runtime, which must find it beside itself. FLAGS (a sanitizer build's) go on every
# compile line.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/InstallTestHelpers.cmake)
kyx_require_variables(installed_hello.cmake BUILD_DIR PREFIX SOURCE_DIR C_COMPILER PKG_CONFIG READELF GENERATOR MODEL)
kyx_install_components(${BUILD_DIR} ${PREFIX} kyxavatar2 kyxbody QuenbyXRAudioUnity)
string(REPLACE "|" ";" build_flags "${FLAGS}")
list(JOIN build_flags " " build_flags_text)

# Per program: the lines of its report, ending in its verdict, and the arguments it runs with.
# The avatar program prints the largest change of an element and fails below 0.01.
set(hello_avatar2_report
    "(^|\n)[1-9][0-9]* skinning matrices, finite over one second of \"wave\"; the largest change of an element: [0-9.]+\nPASS: ")
set(hello_body_report "(^|\n)pose: head at \\([-0-9.]+, 1\\.[5-7][0-9], [-0-9.]+\\), wrists at [^\n]*\nPASS: ")
set(hello_audio_report "(^|\n)block of 256 frames: left ear -?[0-9.]+ dB, right ear -?[0-9.]+ dB\nPASS: ")
set(hello_room_report "(^|\n)free field: direct -?[0-9.]+ dB, tail -?[0-9.]+ dB\nbehind a wall: direct -?[0-9.]+ dB\nroom: direct -?[0-9.]+ dB, tail -?[0-9.]+ dB\nPASS: ")
set(hello_tracked_avatar_report "(^|\n)the headset moved 0\\.60 m to the right, the head joint -?[0-9.]+ m \\(height [^\n]*\nPASS: ")
set(hello_talking_face_report "(^|\n)jaw drop while speaking [0-9.]+ to [0-9.]+, in silence [0-9.]+ to [0-9.]+\nPASS: ")
set(hello_avatar_voice_report
    "(^|\n)jaw drop while speaking [0-9.]+ to [0-9.]+, in silence [0-9.]+ to [0-9.]+\nthe right ear against the left with the head on the left -[0-9.]+ dB, ahead -?[0-9.]+ dB, on the right [0-9.]+ dB\nPASS: ")
set(hello_own_model_report "(^|\n)load request [0-9]+: Success\nPASS: the model loaded in [0-9]+ frames and renders, [1-9][0-9]* primitives drawn\n")
set(hello_own_model_arguments ${MODEL})
set(body_beside_runtime_report "(^|\n)kyxBody_Initialize: 0\n")
# A sanitizer's dlopen interceptor makes itself the caller of the runtime's load by name,
# so the loader does not search the runtime's RUNPATH: there the folder is named in
# LD_LIBRARY_PATH.
if(FLAGS MATCHES "-fsanitize=")
  foreach(program IN ITEMS body_beside_runtime hello_tracked_avatar hello_talking_face hello_avatar_voice)
    set(${program}_environment LD_LIBRARY_PATH=${PREFIX}/lib)
  endforeach()
endif()

set(failures "")

# Runs the built program without LD_LIBRARY_PATH; a failure or another report joins failures.
function(run_program program file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${${program}_environment} ${file}
                          ${${program}_arguments}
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

# Each library's pkg-config file names the release.
foreach(library IN ITEMS kyxavatar2 kyxbody QuenbyXRAudioUnity)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig
                  ${PKG_CONFIG} --modversion ${library} OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT version STREQUAL "1.0.0")
    list(APPEND failures "pkg-config --modversion ${library} answers \"${version}\", not 1.0.0")
  endif()
endforeach()

# The README's lines: "    cc -std=c11 hello_x.c ... -o hello_x", one without pkg-config
# and one with it for each program.
file(STRINGS ${SOURCE_DIR}/../../README.md readme_lines REGEX "^    cc ")
file(GLOB programs RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/hello_*.c)
list(TRANSFORM programs REPLACE "\\.c$" "")
foreach(line IN LISTS readme_lines)
  string(REGEX MATCH "^    cc -std=c11 ([a-z0-9_]+)\\.c .* -o ([a-z0-9_]+)$" matched "${line}")
  set(program ${CMAKE_MATCH_1})
  set(output ${CMAKE_MATCH_2})
  set(kind plain)
  if(line MATCHES "pkg-config")
    set(kind pkg-config)
  endif()
  if(NOT matched OR NOT program STREQUAL output OR NOT program IN_LIST programs)
    list(APPEND failures "README.md builds no hello program of ${SOURCE_DIR} with \"${line}\"")
  elseif(DEFINED ${program}_${kind}_line)
    list(APPEND failures "README.md gives two ${kind} lines for ${program}.c")
  else()
    string(REPLACE "DIR/" "${PREFIX}/" ${program}_${kind}_line "${line}")
  endif()
endforeach()

# The shell runs each line in a folder with the sources, finding cc and pkg-config first in PATH.
set(tools ${PREFIX}/tools)
file(MAKE_DIRECTORY ${tools})
file(CREATE_LINK ${C_COMPILER} ${tools}/cc SYMBOLIC)
file(CREATE_LINK ${PKG_CONFIG} ${tools}/pkg-config SYMBOLIC)
file(GLOB sources ${SOURCE_DIR}/*.c ${SOURCE_DIR}/*.h)
foreach(kind IN ITEMS plain pkg-config)
  file(COPY ${sources} DESTINATION ${PREFIX}/${kind})
  foreach(program IN LISTS programs)
    if(NOT DEFINED ${program}_${kind}_line)
      list(APPEND failures "README.md gives no ${kind} line for ${program}.c")
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${tools}:$ENV{PATH}
                            sh -c "${${program}_${kind}_line} ${build_flags_text}"
      WORKING_DIRECTORY ${PREFIX}/${kind} RESULT_VARIABLE result OUTPUT_VARIABLE errors ERROR_VARIABLE errors)
    if(result EQUAL 0)
      run_program(${program} ${PREFIX}/${kind}/${program})
    else()
      list(APPEND failures "the README's line \"${${program}_${kind}_line}\" failed:\n${errors}")
    endif()
  endforeach()
endforeach()

# cc -std=c11 body_beside_runtime.c -I DIR/include/kyxavatar2 -L DIR/lib -lkyxavatar2 -Wl,-rpath,DIR/lib, and
# with pkg-config's flags.
set(beside ${PREFIX}/plain/body_beside_runtime)
compile(${beside} ${C_COMPILER} -std=c11 ${CMAKE_CURRENT_LIST_DIR}/body_beside_runtime.c -I ${PREFIX}/include/kyxavatar2
        -L ${PREFIX}/lib -lkyxavatar2 -Wl,-rpath,${PREFIX}/lib)
run_program(body_beside_runtime ${beside})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/lib/pkgconfig ${PKG_CONFIG} --cflags --libs kyxavatar2
  RESULT_VARIABLE result OUTPUT_VARIABLE package_flags ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(package_flags UNIX_COMMAND "${package_flags}")
compile(${PREFIX}/pkg-config/body_beside_runtime ${C_COMPILER} -std=c11 ${CMAKE_CURRENT_LIST_DIR}/body_beside_runtime.c
        ${package_flags} -Wl,-rpath,${PREFIX}/lib)
run_program(body_beside_runtime ${PREFIX}/pkg-config/body_beside_runtime)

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
  foreach(program IN LISTS programs)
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
