kyx_add_benchmark(avatar2_ik_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ik_bench.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_ik_bench)
  # The benchmark poses the IK tests' humanoid.
  target_include_directories(avatar2_ik_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/animation/ik
    ${CMAKE_CURRENT_LIST_DIR}/../tests/animation/animation)
endif()
