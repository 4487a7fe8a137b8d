kyx_add_benchmark(avatar2_layers_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/layers_bench.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_layers_bench)
  # The face layer runs on the default avatar from the default archive; the IK layer on
  # the animation tests' humanoid.
  kyx_built_paths(avatar2_layers_bench KYX_ASSET_FOLDER "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  target_include_directories(avatar2_layers_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/animation/ik
    ${CMAKE_CURRENT_LIST_DIR}/../tests/animation/animation)
  add_dependencies(avatar2_layers_bench kyx_default_archive_data)
endif()
