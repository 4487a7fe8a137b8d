list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/builtin_metrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/os_build_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/performance_analytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running_avg_aggregator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/running_percentile_aggregator.cpp)
