list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controller_nodes.cpp)
