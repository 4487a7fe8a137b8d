kyx_add_benchmark(avatar2_animation_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/animation_bench.cpp
  LINK kyxavatar2_objects)
