list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/behavior.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlinkModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GazeModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gaze_target_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LegacyBehaviorComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random.cpp)
list(APPEND avatar2_links kyx_curves)
