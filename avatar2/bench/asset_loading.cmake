kyx_add_benchmark(avatar2_asset_loading_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/asset_loading_bench.cpp
  LINK kyxavatar2_objects)
