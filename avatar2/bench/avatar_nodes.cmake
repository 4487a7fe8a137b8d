kyx_add_benchmark(avatar2_avatar_nodes_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/avatar_nodes_bench.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_avatar_nodes_bench)
  # The layers run on the default avatar from the default archive.
  kyx_built_paths(avatar2_avatar_nodes_bench KYX_ASSET_FOLDER "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  add_dependencies(avatar2_avatar_nodes_bench kyx_default_archive_data)
endif()
