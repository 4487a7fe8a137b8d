list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/BodySolverNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackerNode.cpp)
