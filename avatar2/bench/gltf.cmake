kyx_add_benchmark(avatar2_gltf_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gltf_bench.cpp
  LINK kyxavatar2_objects kyx_testing)
