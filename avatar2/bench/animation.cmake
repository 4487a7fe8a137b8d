kyx_add_benchmark(avatar2_animation_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/default_layers_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/avatar_frame_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/avatar_scale_bench.cpp
  LINK kyxavatar2_objects kyx_bench_timing)
if(TARGET avatar2_animation_bench)
  # The default avatar and its packages come from the default archive beside the library.
  kyx_built_paths(avatar2_animation_bench KYX_ASSET_FOLDER "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  add_dependencies(avatar2_animation_bench kyx_default_archive_data)
endif()
