list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/RigGraphRetargeter.cpp)
