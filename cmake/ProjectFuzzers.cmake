# kyx_add_fuzzer(<name> READER <text> SOURCES <sources...> [LINK <libraries...>] MAX_LEN <bytes>
#                [DICTIONARY <file>] [SEEDS <seed targets...>])
# A libFuzzer executable in bin/fuzz/, built only with KYX_BUILD_FUZZERS (the fuzz
# preset). Beside it, <name>.conf tells scripts/fuzz the reader it covers (READER, for
# `scripts/fuzz --list`), the input size limit, the dictionary and the seed folders,
# which the SEEDS targets fill at build time.
# Each seed target is made by kyx_add_fuzz_seeds and fills corpus/<seed target>/.
function(kyx_add_fuzzer name)
  if(NOT KYX_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "MAX_LEN;DICTIONARY;READER" "SOURCES;LINK;SEEDS" ${ARGN})
  if(NOT ARG_MAX_LEN OR NOT ARG_READER)
    message(FATAL_ERROR "kyx_add_fuzzer(${name}) needs MAX_LEN and READER")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} kyx_project_options)
  target_link_libraries(${name} PRIVATE kyx_fuzzkit)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KYX_FUZZ_DIR})
  add_dependencies(fuzzers ${name})

  set(seeds "")
  foreach(seed IN LISTS ARG_SEEDS)
    add_dependencies(${name} ${seed})
    list(APPEND seeds ${KYX_FUZZ_DIR}/corpus/${seed})
  endforeach()
  set(dictionary "")
  if(ARG_DICTIONARY)
    set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICTIONARY})
  endif()
  list(JOIN seeds " " seeds)
  file(CONFIGURE OUTPUT ${KYX_FUZZ_DIR}/${name}.conf CONTENT
    "reader=\"${ARG_READER}\"\nmax_len=${ARG_MAX_LEN}\ndictionary=\"${dictionary}\"\nseeds=\"${seeds}\"\n")
endfunction()

# kyx_add_fuzz_seeds(<name> [FILES <files...>] [ARCHIVES <zip files...>] [PATTERNS <globs...>]
#                    [GENERATOR <executable target> [<arguments...>]] [DEPENDS <targets...>])
# Fills corpus/<name>/ with FILES, with the entries of ARCHIVES (and of the zip files
# inside them) whose names match one of PATTERNS, and with what GENERATOR writes when
# run with its arguments and the folder.
function(kyx_add_fuzz_seeds name)
  if(NOT KYX_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "FILES;ARCHIVES;PATTERNS;GENERATOR;DEPENDS" ${ARGN})
  set(out ${KYX_FUZZ_DIR}/corpus/${name})
  set(generate "")
  set(generator "")
  if(ARG_GENERATOR)
    set(generate COMMAND ${ARG_GENERATOR} ${out})
    list(GET ARG_GENERATOR 0 generator)
  endif()
  add_custom_command(
    OUTPUT ${out}.stamp
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${ARG_FILES}" "-DARCHIVES=${ARG_ARCHIVES}"
            "-DPATTERNS=${ARG_PATTERNS}" -P ${PROJECT_SOURCE_DIR}/cmake/FuzzSeeds.cmake
    ${generate}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}.stamp
    DEPENDS ${ARG_FILES} ${ARG_ARCHIVES} ${ARG_DEPENDS} ${generator} ${PROJECT_SOURCE_DIR}/cmake/FuzzSeeds.cmake
    COMMENT "Collecting the seed inputs ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${out}.stamp)
endfunction()

if(KYX_BUILD_FUZZERS)
  set(KYX_FUZZ_DIR ${CMAKE_BINARY_DIR}/bin/fuzz)
  add_custom_target(fuzzers)
  # The harnesses' shared helpers (testing/fuzz/include/fuzzkit/), which every fuzzer links.
  add_library(kyx_fuzzkit INTERFACE)
  target_include_directories(kyx_fuzzkit INTERFACE ${PROJECT_SOURCE_DIR}/testing/fuzz/include)
endif()
