kyx_add_benchmark(avatar2_render_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp ${PROJECT_SOURCE_DIR}/avatar2/tests/entities/render/skinned_avatar.cpp
  LINK kyxavatar2_objects kyx_testing)
