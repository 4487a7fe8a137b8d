kyx_add_benchmark(avatar2_skeletal_constraints_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skeletal_constraints_bench.cpp
    ${PROJECT_SOURCE_DIR}/avatar2/tests/constraints/constraints/upper_body_rig.cpp
  LINK kyxavatar2_objects)
if(TARGET avatar2_skeletal_constraints_bench)
  target_include_directories(avatar2_skeletal_constraints_bench PRIVATE
    ${PROJECT_SOURCE_DIR}/avatar2/tests/constraints/constraints)
  kyx_built_paths(avatar2_skeletal_constraints_bench KYX_CONSTRAINT_DATA_DIR "${PROJECT_SOURCE_DIR}/avatar2/tests/constraints/constraints/data")
endif()
