list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/LODManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lod_distribution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lod_exports.cpp)
