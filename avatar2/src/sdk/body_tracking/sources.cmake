list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/input_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracking_exports.cpp)
