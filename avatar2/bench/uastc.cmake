kyx_add_benchmark(avatar2_uastc_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/uastc_bench.cpp
  LINK kyxavatar2_objects)
