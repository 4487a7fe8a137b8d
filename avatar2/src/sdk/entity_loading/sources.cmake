list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/load_settings_exports.cpp)
