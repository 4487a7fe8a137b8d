list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/body_provider_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_tracking_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lip_sync_context.cpp)
list(APPEND avatar2_sources ${CMAKE_CURRENT_LIST_DIR}/tracking_conversions.cpp)
