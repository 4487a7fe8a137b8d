kyx_add_benchmark(avatar2_runtime_rig_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runtime_rig_bench.cpp
  LINK kyxavatar2_objects)
