# kyx_add_emulated_test(<test executable> FILTER <gtest filter>)
# Runs the filtered cases of a test executable on emulated processors without AVX-512,
# where the kernels chosen by processor take their narrower paths: "Nehalem" (SSE4.2
# only) and "Haswell" (AVX2, FMA and F16C). Registered as "emulated.<model>.<executable>",
# labelled "emulated", and skipped where qemu-x86_64 is not installed. Emulation costs
# about twenty times the native run: filter to the kernels' own tests (all the emulated
# runs together stay within three CPU-minutes).
function(kyx_add_emulated_test executable)
  if(NOT KYX_BUILD_TESTS OR NOT TARGET ${executable})
    return()
  endif()
  # Sanitized programs do not run under the emulator: their shadow memory exhausts it.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    return()
  endif()
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  foreach(model Nehalem Haswell)
    set(name emulated.${model}.${executable})
    add_test(NAME ${name}
      COMMAND ${PROJECT_SOURCE_DIR}/testing/tools/run_emulated.sh ${model} $<TARGET_FILE:${executable}>
        --gtest_filter=${ARG_FILTER})
    # A filter that no longer names a case runs nothing and would pass.
    set_tests_properties(${name} PROPERTIES LABELS emulated SKIP_RETURN_CODE 77
      FAIL_REGULAR_EXPRESSION "Running 0 tests")
  endforeach()
endfunction()
