kyx_add_benchmark(avatar2_tracking_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tracking_bench.cpp
  LINK kyxavatar2_objects avatar2_body_fakes)
