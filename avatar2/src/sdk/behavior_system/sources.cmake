list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorLinker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/behavior_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BehaviorComponentDebugging.cpp)
