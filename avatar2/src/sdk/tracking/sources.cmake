list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/body_joint_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_provider_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_tracking_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/joint_type_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lip_sync_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracking_pose_view.cpp)
list(APPEND avatar2_sources ${CMAKE_CURRENT_LIST_DIR}/tracking_conversions.cpp)
