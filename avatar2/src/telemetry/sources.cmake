list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/embodiment_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_tracking_states.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/load_request_perf_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monitor_subscriptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_telemetry_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/telemetry_event_monitors.cpp)
