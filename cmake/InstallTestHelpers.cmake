# Helpers of the scripts (cmake -P) that test what an install lays out.
cmake_policy(VERSION 3.25)

# Stops unless each variable named after script was given with -D.
function(kyx_require_variables script)
  foreach(variable IN LISTS ARGN)
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${script} needs -D ${variable}=...")
    endif()
  endforeach()
endfunction()

# Empties prefix, then installs each of the components of the build in build_dir there.
function(kyx_install_components build_dir prefix)
  file(REMOVE_RECURSE ${prefix})
  foreach(component IN LISTS ARGN)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --install ${build_dir} --prefix ${prefix} --component ${component}
      OUTPUT_QUIET RESULT_VARIABLE installed ERROR_VARIABLE errors)
    if(NOT installed EQUAL 0)
      message(FATAL_ERROR "the install of ${component} failed: ${errors}")
    endif()
  endforeach()
endfunction()

# Configures and builds the host project in source_dir into build_dir, with the install
# in prefix on CMAKE_PREFIX_PATH, compiling C with c_compiler and the flags text (and
# warnings as errors) and linking with the flags too. Sets out to "" when both steps
# succeed, else to what they printed.
function(kyx_build_against_install source_dir build_dir prefix generator c_compiler flags out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${source_dir} -B ${build_dir} -G ${generator} -D CMAKE_PREFIX_PATH=${prefix}
            -D CMAKE_C_COMPILER=${c_compiler} "-DCMAKE_C_FLAGS=-Wall -Wextra -Werror ${flags}"
            "-DCMAKE_EXE_LINKER_FLAGS=${flags}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build_dir}
      RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  endif()
  if(result EQUAL 0)
    set(output "")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Writes source, a translation unit that includes each of the headers in the order given
# (then a typedef, so that a header of macros alone leaves no empty unit), and compiles
# it with the include folders alone, warnings as errors, each language held to its
# standard (-pedantic-errors): c as C11, c++ as C++20. Sets out_errors to the compiler's
# output when the unit does not compile, else to the empty text.
function(kyx_compile_header_unit out_errors compiler language source)
  cmake_parse_arguments(ARG "" "" "INCLUDE_DIRS;HEADERS" ${ARGN})
  set(text "")
  foreach(header IN LISTS ARG_HEADERS)
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  file(WRITE ${source} "${text}typedef int header_check_unit;\n")
  if(language STREQUAL "c")
    set(standard -std=c11 -pedantic-errors)
  else()
    set(standard -std=c++20 -pedantic-errors)
  endif()
  list(TRANSFORM ARG_INCLUDE_DIRS PREPEND -I)
  execute_process(
    COMMAND ${compiler} -x ${language} ${standard} -Wall -Wextra -Werror -fsyntax-only ${ARG_INCLUDE_DIRS} ${source}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE errors)
  if(result EQUAL 0)
    set(errors "")
  elseif(NOT errors)
    set(errors "${compiler} answered ${result}")
  endif()
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

# Compiles the headers in one translation unit: all but the CXX_HEADERS as C (when any
# is left), every one as C++ (kyx_compile_header_unit; the units are written to
# <source_stem>_c.inc and <source_stem>_cxx.inc). Appends a failure to the list that
# failures_variable names for each unit that does not compile: "<what> as <standard>".
function(kyx_check_header_unit failures_variable what source_stem)
  cmake_parse_arguments(ARG "" "C_COMPILER;CXX_COMPILER" "INCLUDE_DIRS;HEADERS;CXX_HEADERS" ${ARGN})
  set(failures ${${failures_variable}})
  set(c_headers ${ARG_HEADERS})
  if(ARG_CXX_HEADERS)
    list(REMOVE_ITEM c_headers ${ARG_CXX_HEADERS})
  endif()
  foreach(unit IN ITEMS "c|c11|${ARG_C_COMPILER}|c|${c_headers}" "c++|c++20|${ARG_CXX_COMPILER}|cxx|${ARG_HEADERS}")
    string(REPLACE "|" ";" unit "${unit}")
    list(POP_FRONT unit language standard compiler suffix)
    if(unit)
      kyx_compile_header_unit(errors ${compiler} ${language} ${source_stem}_${suffix}.inc
                              INCLUDE_DIRS ${ARG_INCLUDE_DIRS} HEADERS ${unit})
      if(errors)
        list(APPEND failures "${what} as ${standard}:\n${errors}")
      endif()
    endif()
  endforeach()
  set(${failures_variable} "${failures}" PARENT_SCOPE)
endfunction()
