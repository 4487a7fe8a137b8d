kyx_add_benchmark(avatar2_streaming_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/streaming_bench.cpp LINK kyxavatar2_objects)
if(TARGET avatar2_streaming_bench)
  target_include_directories(avatar2_streaming_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/streaming/streaming
                                                           ${CMAKE_CURRENT_LIST_DIR}/../tests)
endif()
