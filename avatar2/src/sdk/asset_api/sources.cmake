list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/half_float.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_mapping.cpp)
