kyx_add_benchmark(avatar2_events_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/events_bench.cpp
  LINK kyxavatar2_objects)
