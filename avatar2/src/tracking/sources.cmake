# The avatar runtime's tracking contexts and records, input, body tracking and lip sync, and the
# body-library shims.

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/body/body_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/body_tracking_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/input_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/lip_sync_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/lip_sync_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/provider_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/rest_pose_behavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body/tracking_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_joint_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_provider_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_shim/body_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_shim/body_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_shim/recording_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_tracking_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/animation_input_feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/body_tracking_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/eye_pose_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/face_pose_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joint_type_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lip_sync_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracking_conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracking_pose_view.cpp)
list(APPEND avatar2_links kyx_body_records)
