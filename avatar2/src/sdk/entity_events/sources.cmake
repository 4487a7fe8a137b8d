list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/EventComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/buffer_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dynamic_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entity_event_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_component_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_id_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_payload_type_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_subscription_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_payload_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running_event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typed_send_exports.cpp)
