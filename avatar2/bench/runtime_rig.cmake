kyx_add_benchmark(avatar2_runtime_rig_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/runtime_rig_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/default_rig_graph_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/default_rig_plain_loop.cpp
    ${PROJECT_SOURCE_DIR}/tools/default_archive/animation_packages.cpp
    ${PROJECT_SOURCE_DIR}/tools/default_archive/rig_skeleton.cpp
    ${PROJECT_SOURCE_DIR}/tools/default_archive/rtrig_package.cpp
  LINK kyxavatar2_objects)
# The default runtime-rig package's graph, written by the same code the archive tool runs.
if(TARGET avatar2_runtime_rig_bench)
  find_package(nlohmann_json REQUIRED)
  target_include_directories(avatar2_runtime_rig_bench PRIVATE ${PROJECT_SOURCE_DIR}/tools/default_archive)
  target_link_libraries(avatar2_runtime_rig_bench PRIVATE nlohmann_json::nlohmann_json)
endif()
