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
