kyx_add_benchmark(avatar2_avatar_nodes_tracking_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/avatar_nodes_tracking_bench.cpp
  LINK kyxavatar2_objects)
