list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/access_token_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/facet_id.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jansson_allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logger_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trusted_certificates.cpp)
