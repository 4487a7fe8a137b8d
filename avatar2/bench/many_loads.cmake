# Five hundred default-model loads from a keep-alive loopback nginx, with seven task
# workers against two.
kyx_add_benchmark(avatar2_many_loads_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/many_loads_bench.cpp
  LINK kyxavatar2_objects kyx_testing)
if(TARGET avatar2_many_loads_bench)
  kyx_built_paths(avatar2_many_loads_bench
    KYX_DEFAULT_MODEL_FILE "${KYX_DEFAULT_ARCHIVE_MODELS}/default_model.glb")
  add_dependencies(avatar2_many_loads_bench kyx_default_archive_data)
endif()
