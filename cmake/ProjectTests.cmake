# kyx_add_test(<name> SOURCES <sources...> [LINK <libraries...>])
# One GoogleTest executable per area, named <directory>_<area>; its cases are
# registered with CTest as "<name>.<Suite>.<Case>".
function(kyx_add_test name)
  if(NOT KYX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE
    ${ARG_LINK} kyx_testing kyx_project_options GTest::gmock GTest::gmock_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}.")
endfunction()

# kyx_add_benchmark(<name> SOURCES <sources...> [LINK <libraries...>])
# A Google Benchmark executable; CTest runs it once, briefly, as a smoke run
# labelled "benchmark" (its timings are not checked).
function(kyx_add_benchmark name)
  if(NOT KYX_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} kyx_project_options benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/bench)
  if(KYX_BUILD_TESTS)
    add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.01)
    set_tests_properties(bench.${name} PROPERTIES LABELS benchmark)
  endif()
endfunction()
