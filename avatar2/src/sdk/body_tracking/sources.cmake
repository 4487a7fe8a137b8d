list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/body_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_tracking_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lip_sync_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lip_sync_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/provider_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rest_pose_behavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracking_exports.cpp)
