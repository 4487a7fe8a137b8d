list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/entity_load_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_load_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_unload_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_settings_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_load_exports.cpp)
