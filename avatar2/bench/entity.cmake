kyx_add_benchmark(avatar2_entity_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/entity_bench.cpp
  LINK kyxavatar2_objects)
