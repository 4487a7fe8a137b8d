kyx_add_benchmark(avatar2_behavior_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/behavior_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/../tests/behavior/behavior/test_nodes.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_behavior_bench)
  target_include_directories(avatar2_behavior_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/behavior/behavior
    ${CMAKE_CURRENT_LIST_DIR}/../tests/animation/animation)
endif()
