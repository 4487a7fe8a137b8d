list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/debug_draw_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/debug_exports.cpp)
