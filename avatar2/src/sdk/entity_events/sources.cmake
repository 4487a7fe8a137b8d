list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/EventComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_event_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_component_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_send_exports.cpp)
