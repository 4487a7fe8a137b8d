list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/cpp_payload_gatherers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/deferred_event_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_broadcaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_declaration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_event_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/payload_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/required_payload.cpp)
