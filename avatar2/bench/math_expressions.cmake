kyx_add_benchmark(avatar2_math_expressions_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/math_expressions_bench.cpp
  LINK kyxavatar2_objects)
