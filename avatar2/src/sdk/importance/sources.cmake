list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/importance_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importance_exports.cpp)
