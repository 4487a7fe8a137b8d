kyx_add_benchmark(avatar2_asset_loading_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/asset_loading_bench.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_asset_loading_bench)
  # The default avatar comes from the default archive, which lies beside the library.
  kyx_built_paths(avatar2_asset_loading_bench
    KYX_ASSET_FOLDER "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
    KYX_DEFAULT_MODEL_FILE "${KYX_DEFAULT_ARCHIVE_MODELS}/default_model.glb")
  add_dependencies(avatar2_asset_loading_bench kyx_default_archive_data)
endif()
