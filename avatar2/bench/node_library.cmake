kyx_add_benchmark(avatar2_node_library_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/node_library_bench.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_node_library_bench)
  target_include_directories(avatar2_node_library_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/behavior/behavior)
endif()
