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
