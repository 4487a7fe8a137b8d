list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/matrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quaternion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform.cpp)
