# The avatar runtime's start-up, frame update and shut-down, and the system API.

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/statistics_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_update.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/embodiment_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/input_tracking_states.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/load_request_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/load_request_perf_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/monitor_subscriptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/session_telemetry_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry/telemetry_event_monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_exports.cpp)
