list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/event_broadcaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_declaration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_system.cpp)
