kyx_add_benchmark(avatar2_experimental_nodes_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/experimental_nodes_bench.cpp
  LINK kyxavatar2_objects)
