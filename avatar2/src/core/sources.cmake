list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/facet_id.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_context.cpp)
