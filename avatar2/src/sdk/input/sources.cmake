list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/animation_input_feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_tracking_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eye_pose_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_pose_provider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp)
