list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/statistics_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_exports.cpp)
